#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# The README's two commands, here, as a user runs them in this checkout: the
# one that builds and runs the program must print the line, and then a
# ctest of that build, which has no tests, must fail and say how to build
# them; the one that builds and runs the tests must pass them all.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/readme.sh"
no_arguments "$@"
make_scratch
python3 -B scripts/docs.py blocks "$scratch/blocks" >/dev/null
run=$(grep -l '^cmake -S \. -B build .*build/parity_count$' "$scratch"/blocks/*.sh | head -n 1)
test=$(grep -lx 'cmake --workflow --preset default' "$scratch"/blocks/*.sh | head -n 1)

step "The README's build-and-run command: $(cat "$run")"
bash -e "$run" | tee "$scratch/run.out"
[ "$(tail -n 1 "$scratch/run.out")" = "$expected" ] ||
    { echo "FAILED: the README's build-and-run command did not print the line" >&2; exit 1; }

step "Its build has no tests, and ctest says how to build them"
status=0
ctest --test-dir build --output-on-failure >"$scratch/ctest.out" 2>&1 || status=$?
if [ "$status" -eq 0 ] || ! grep -q 'cmake --workflow --preset default' "$scratch/ctest.out"; then
    cat "$scratch/ctest.out"
    echo "FAILED: ctest in a build without tests exited $status without saying how to build them" >&2
    exit 1
fi
echo "ctest exited $status, saying how to build the tests"

step "The README's test command: $(cat "$test")"
bash -e "$test" | tee "$scratch/test.out"
grep -Eq '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$scratch/test.out" ||
    { echo "FAILED: the README's test command ran no test" >&2; exit 1; }
