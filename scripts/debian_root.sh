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
#                  with TMPDIR set to a folder of its own;
#   trixie tools   Debian 13: the Clang tests (Clang 19), and the lint of the
#                  product, of its Windows build and of the laboratory with
#                  its tools (clang-tidy 19, cppcheck 2.17).
# Needs root.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/debian_root.sh bullseye run | trixie pages | trixie tools"
[ $# -eq 2 ] && [[ "$1 $2" == @("bullseye run"|"trixie pages"|"trixie tools") ]] || usage_error
suite=$1 what=$2
needs_root "debootstrap and chroot"
make_scratch
source scripts/roots.sh

# ran_tests LOG: the log of a workflow says that it ran tests and passed them.
ran_tests() {
    grep -Eq '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$1" ||
        { tail -n 40 "$1"; echo "FAILED: no test ran, or not all passed" >&2; exit 1; }
    grep -E '^100% tests passed' "$1"
}

step "A fresh $suite root"
root=$roots/$suite
if [ "$what" = pages ]; then
    quietly bootstrap_root "$suite" "$suite" --include=git,sudo
else
    quietly bootstrap_root "$suite" "$suite" --include=git
fi
clone_head "$root"

if [ "$what" = run ]; then
    step "Debian 11 with build-essential and cmake: the README's build-and-run command"
    quietly in_root "$root" .ci/install-packages.sh program
    in_root "$root" 'cmake --version | head -n 1; g++ --version | head -n 1'
    python3 -B scripts/docs.py blocks "$scratch/blocks" >/dev/null
    run=$(grep -l '^cmake -S \. -B build .*build/parity_count$' "$scratch"/blocks/*.sh | head -n 1)
    in_root "$root" "$(cat "$run")" >"$scratch/run.out" 2>&1 || { cat "$scratch/run.out"; exit 1; }
    tail -n 1 "$scratch/run.out"
    [ "$(tail -n 1 "$scratch/run.out")" = "$expected" ] ||
        { cat "$scratch/run.out"; echo "FAILED: it did not print the line" >&2; exit 1; }
    exit 0
fi

if [ "$what" = tools ]; then
    quietly in_root "$root" .ci/install-packages.sh tests clang lint checks
    # passes NAME COMMAND: COMMAND in the root ran its tests and passed them.
    passes() {
        in_root "$root" "$2" >"$scratch/$1.log" 2>&1 || { tail -n 60 "$scratch/$1.log"; exit 1; }
        ran_tests "$scratch/$1.log"
    }
    step "The Clang tests"
    in_root "$root" 'clang++ --version | head -n 1'
    passes clang 'cmake --workflow --preset clang'
    step "The lint with Debian 13's tools, of the product, of its Windows build and of the laboratory"
    in_root "$root" 'clang-tidy --version | grep -i version; cppcheck --version'
    passes lint 'cmake --workflow --preset lint'
    passes lint-mingw 'cmake --workflow --preset lint-mingw'
    passes lab-lint 'cmake -S lab -B build/lab-lint -DPARITY_COUNT_LINT=ON >/dev/null &&
        ctest --test-dir build/lab-lint -L lint --output-on-failure --no-tests=error'
    exit 0
fi

# Every block in order, as root with sudo as a desktop has it, apt's
# questions answered yes, and TMPDIR naming a folder of its own, which the
# blocks must leave empty.
mkdir -m 1777 "$root/tmp/own"
export ROOT_ENVIRONMENT="TMPDIR=/tmp/own"
python3 -B scripts/docs.py blocks "$root/blocks"
for block in "$root"/blocks/*.sh; do
    base=${block%.sh}
    step "$(cat "$base.where"): $(head -n 1 "$block")"
    status=0
    in_root "$root" "yes | bash -e /blocks/${block##*/}" >"$base.log" 2>&1 || status=$?
    python3 -B scripts/docs.py expect "$base.expect" "$base.log" "$status"
done
if [ -n "$(ls -A "$root/tmp/own")" ]; then
    echo "FAILED: the blocks left $(ls -A "$root/tmp/own" | head -n 5 | tr '\n' ' ')in TMPDIR" >&2
    exit 1
fi
