#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Proves the pages on the Debian that people have, each in a fresh Debian
# minbase root made by debootstrap from this machine's Debian mirror, with a
# fresh clone of HEAD:
#   bullseye run   Debian 11 (CMake 3.18, the oldest that the program claims,
#                  and GCC 10), with build-essential and cmake alone: the
#                  README's build-and-run command prints the line;
#   trixie pages   Debian 13, the current stable, with git and sudo, as a
#                  newcomer has it: every shell block of the README and of
#                  docs/, in order, each as its ci comment says (the
#                  exercises, the Windows tests under Wine, the packages),
#                  with TMPDIR set to a folder of its own; then, with
#                  Debian 13's compilers and lint (Clang 19, clang-tidy 19,
#                  cppcheck 2.17), the lint preset's build and tests.
# Needs root.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/debian_root.sh bullseye run | trixie pages"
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
python3 -B scripts/docs.py blocks "$root/blocks" >/dev/null

# block_in_root BLOCK: runs a shell block of the pages in the root as root
# with sudo, as a desktop has it, apt's questions answered yes, and holds
# it to its ci comment.
block_in_root() {
    local base=${1%.sh} status=0
    step "$(cat "$base.where"): $(head -n 1 "$1")"
    if [ -e "$base.needs" ] && ! in_root "$root" 'wine --version' >/dev/null 2>&1; then
        echo "not run: it runs a Windows program, and Wine cannot run here (it runs 32-bit x86 programs, which this machine's kernel does not)"
        return 0
    fi
    in_root "$root" "yes | bash -e /blocks/${1##*/}" >"$base.log" 2>&1 || status=$?
    python3 -B scripts/docs.py expect "$base.expect" "$base.log" "$status"
}

if [ "$what" = run ]; then
    step "Debian 11 with build-essential and cmake alone"
    quietly in_root "$root" .ci/install-packages.sh program
    in_root "$root" 'cmake --version | head -n 1; g++ --version | head -n 1'
    block_in_root "$(grep -l '^cmake -S \. -B build .*build/parity_count$' "$root"/blocks/*.sh | head -n 1)"
    exit 0
fi

# Every block in order, with TMPDIR naming a folder of its own, which the
# blocks must leave empty.
mkdir -m 1777 "$root/tmp/own"
export ROOT_ENVIRONMENT="TMPDIR=/tmp/own"
for block in "$root"/blocks/*.sh; do
    block_in_root "$block"
done
if [ -n "$(git -C "$root/src" status --porcelain)" ]; then
    git -C "$root/src" status --short >&2
    echo "FAILED: the blocks left the clone's sources changed" >&2
    exit 1
fi

step "Debian 13's compilers and lint"
quietly in_root "$root" .ci/install-packages.sh tests clang lint
in_root "$root" 'clang++ --version | head -n 1; clang-tidy --version | grep -i version; cppcheck --version'
step "The lint preset's build, linted as it compiles, and its tests"
quietly in_root "$root" 'cmake --workflow --preset lint'
grep -E '^[0-9]+% tests passed| SourcesAreFormatted ' "$scratch/quietly.log"
if [ -n "$(ls -A "$root/tmp/own")" ]; then
    echo "FAILED: the blocks and the lint left $(ls -A "$root/tmp/own" | head -n 5 | tr '\n' ' ')in TMPDIR" >&2
    exit 1
fi
