#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Proves the pages on the Debian that people have, each in a fresh Debian
# minbase root made by debootstrap from this machine's Debian mirror, with a
# fresh clone of HEAD:
#   bullseye run   Debian 11 (CMake 3.18, the oldest that the program claims,
#                  and GCC 10), with build-essential and cmake alone: the
#                  README's build-and-run command prints the line;
#   trixie pages   Debian 13, the current stable, with git and sudo, as a
#                  learner has it: an ordinary user with sudo, logged in
#                  (su -, which gives the login's umask), with a clone of
#                  their own in a home that only they may enter and TMPDIR
#                  set to a folder there, runs every shell block of the
#                  README and of docs/, in order, each as its ci comment
#                  says (the exercises, the Windows tests under Wine, the
#                  packages); then, with Debian 13's compilers and lint
#                  (Clang 19, clang-tidy 19, cppcheck 2.17), the lint
#                  preset's build and tests, as that user under umask 022.
# Needs root.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/debian_root.sh bullseye run | trixie pages"
[ $# -eq 2 ] && [[ "$1 $2" == @("bullseye run"|"trixie pages") ]] || usage_error
suite=$1 what=$2
needs_root "debootstrap and chroot"
make_scratch
source scripts/roots.sh

step "A fresh $suite root"
root=$roots/$suite
if [ "$what" = pages ]; then
    quietly bootstrap_root "$suite" "$suite" --include=git,sudo
else
    quietly bootstrap_root "$suite" "$suite" --include=git
fi
clone_head "$root"
python3 -B .ci/docs.py blocks "$root/blocks" >/dev/null

# as_learner COMMAND: COMMAND as the root's learner, logged in, in their clone.
as_learner() { in_root "$root" "su - learner -c 'cd parity_count && $1'"; }

# block_in_root BLOCK: runs a shell block of the pages in the root, as the
# learner where there is one (else as root), apt's questions answered yes,
# and holds it to its ci comment.
block_in_root() {
    local base=${1%.sh} status=0 run="bash -e /blocks/${1##*/}"
    step "$(cat "$base.where"): $(head -n 1 "$1")"
    if [ -e "$base.needs" ] && ! in_root "$root" 'wine --version' >/dev/null 2>&1; then
        echo "not run: it runs a Windows program, and Wine cannot run here (it runs 32-bit x86 programs, which this machine's kernel does not)"
        return 0
    fi
    if [ "$what" = pages ]; then
        run="su - learner -c 'cd parity_count && $run'"
    fi
    in_root "$root" "yes | $run" >"$base.log" 2>&1 || status=$?
    python3 -B .ci/docs.py expect "$base.expect" "$base.log" "$status"
    # What the reader of the page sees at the end, builds' progress aside.
    echo "its last lines:"
    grep -avE '^\[ *[0-9]+%\]|^(Building|Linking|Scanning|Consolidate) ' "$base.log" | tail -n 12 |
        sed 's/^/    /'
}

if [ "$what" = run ]; then
    step "Debian 11 with build-essential and cmake alone"
    quietly in_root "$root" .ci/install-packages.sh program
    in_root "$root" 'cmake --version | head -n 1; g++ --version | head -n 1'
    block_in_root "$(grep -l '^cmake -S \. -B build .*build/parity_count$' "$root"/blocks/*.sh | head -n 1)"
    exit 0
fi

step "The learner: an ordinary user with sudo, a clone in a home only they may enter, a TMPDIR of their own"
# shellcheck disable=SC2016 # expanded in the root
in_root "$root" 'useradd --create-home --user-group --shell /bin/bash learner
    chmod 0700 /home/learner
    echo "learner ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/learner
    git clone --quiet /src /home/learner/parity_count
    mkdir -m 0700 /home/learner/tmp
    echo "export TMPDIR=\"\$HOME/tmp\"" >>/home/learner/.profile
    chown -R learner:learner /home/learner'
# shellcheck disable=SC2016 # expanded by the learner's shell
as_learner 'echo "$(id -un), umask $(umask), TMPDIR $TMPDIR, in $PWD ($(stat -c %a ~))"'

# Every block in order; TMPDIR must be left empty.
for block in "$root"/blocks/*.sh; do
    block_in_root "$block"
done
if [ -n "$(as_learner 'git status --porcelain')" ]; then
    as_learner 'git status --short' >&2
    echo "FAILED: the blocks left the clone's sources changed" >&2
    exit 1
fi

step "Debian 13's compilers and lint"
quietly in_root "$root" .ci/install-packages.sh tests clang lint
in_root "$root" 'clang++ --version | head -n 1; clang-tidy --version | grep -i version; cppcheck --version'
# Under umask 022, where the pages' blocks ran under the login's (002).
step "The lint preset's build, linted as it compiles, and its tests, as the learner under umask 022"
quietly as_learner 'umask 022 && cmake --workflow --preset lint'
grep -E '^[0-9]+% tests passed| SourcesAreFormatted ' "$scratch/quietly.log"
left=$(ls -A "$root/home/learner/tmp")
if [ -n "$left" ]; then
    echo "FAILED: the blocks and the lint left $(head -n 5 <<<"$left" | tr '\n' ' ')in TMPDIR" >&2
    exit 1
fi
