#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# The README's test command in this checkout, as it is, which must do what
# its comment says (.ci/docs.py); then proof that what a caller has set
# cannot turn its verdict: with every one of the caller's settings below
# exported at once, /tmp read-only, TMPDIR naming a folder with a
# blank and GTEST_OUTPUT set, the command passes as many tests as without
# them, writes its reports and leaves nothing in TMPDIR; and its tests fail
# when the program that they run prints a wrong count. All at once is as
# strict as one at a time: a setting that got through either makes tests
# fail, which the first run shows, or keeps failing tests from running or
# failing, which the second shows, whatever the others do.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/hostile_caller.sh"
no_arguments "$@"
needs_root "a mount namespace for the read-only /tmp and the wrong program"
make_scratch
one_at_a_time build/default
python3 -B .ci/docs.py blocks "$scratch/blocks" >/dev/null
test_block=$(grep -lx 'cmake --workflow --preset default' "$scratch"/blocks/*.sh | head -n 1)
test_command=$(cat "$test_block")

# What a caller may have exported: the OpenMP runtime's, GoogleTest's, what
# GoogleTest reads from Bazel, the loader's (libs puts its messages on every
# process's stderr).
settings=(
    OMP_STACKSIZE=64G OMP_MAX_ACTIVE_LEVELS=0 OMP_THREAD_LIMIT=1 OMP_NUM_THREADS=1
    ACC_PROFLIB=/nonexistent.so
    GTEST_FILTER=x GTEST_REPEAT=0 GTEST_TOTAL_SHARDS=9 GTEST_SHARD_INDEX=8
    XML_OUTPUT_FILE=/nonexistent/x.xml TEST_PREMATURE_EXIT_FILE=/nonexistent/x
    LD_PRELOAD=/nonexistent.so LD_DEBUG=libs
)

# The count of tests that a summary line in LOG gives, or nothing.
tests_in() { sed -n 's/^[0-9]*% tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$1"; }

step "$(cat "${test_block%.sh}.where"): $test_command"
status=0
bash -e "$test_block" >"$scratch/plain.log" 2>&1 || status=$?
cat "$scratch/plain.log"
python3 -B .ci/docs.py expect "${test_block%.sh}.expect" "$scratch/plain.log" "$status"
count=$(tests_in "$scratch/plain.log")

step "Every setting exported at once, /tmp read-only, TMPDIR naming a folder with a blank, GTEST_OUTPUT set"
printf '  %s\n' "${settings[@]}"
mkdir "$scratch/a tmp folder" "$scratch/reports"
printf '#!/bin/sh\necho "ungerade: 7  gerade:7"\n' >"$scratch/wrong_program"
chmod 755 "$scratch/wrong_program"
export scratch count test_command
export -f tests_in
# In a mount namespace of this script's own, which goes with it: /tmp
# read-only but for this script's scratch folder and the checkout's build
# folder, wherever they lie (a checkout may lie in /tmp too); then
# the built program replaced, for the second run, of the tests that run it,
# by one that prints a wrong count. The loader's messages, which run to megabytes, are dropped
# from each run's output.
# shellcheck disable=SC2016 # expanded by the namespace's shell
in_namespace bash -ec 'set -o pipefail
    mount --bind "$scratch" "$scratch"
    mount --bind build build
    mount --rbind /tmp /tmp
    mount -o remount,bind,ro /tmp
    if touch /tmp/writable 2>/dev/null || ! touch "$scratch/writable" build/writable; then
        echo "FAILED: /tmp could not be made read-only, or the scratch or build folder stayed so" >&2
        exit 1
    fi
    rm build/writable
    hostile=("$@" TMPDIR="$scratch/a tmp folder" GTEST_OUTPUT="xml:$scratch/reports/")
    without_loader() { grep -Ev "^ *[0-9]+:" || true; }
    status=0
    env "${hostile[@]}" bash -ec "$test_command" 2>&1 | without_loader >"$scratch/hostile.log" ||
        status=$?
    if [ "$status" -ne 0 ] || [ "$(tests_in "$scratch/hostile.log")" != "$count" ]; then
        tail -n 80 "$scratch/hostile.log"
        echo "FAILED: so exported, the command did not pass its $count tests" >&2
        exit 1
    fi
    grep -E "^[0-9]+% tests passed" "$scratch/hostile.log"
    mount --bind "$scratch/wrong_program" build/default/parity_count
    if env "${hostile[@]}" ctest --preset default --tests-regex "^Program" 2>&1 |
        without_loader >"$scratch/wrong.log"; then
        echo "FAILED: so exported, the tests passed a program that prints a wrong count" >&2
        exit 1
    fi
    echo "so exported, $(grep -c "^[[:space:]]*[0-9]* - " "$scratch/wrong.log") tests failed a program that prints a wrong count"' \
    hostile "${settings[@]}"
if [ -n "$(ls -A "$scratch/a tmp folder")" ]; then
    echo "FAILED: the tests left $(ls -A "$scratch/a tmp folder") in TMPDIR" >&2
    exit 1
fi
for program in count_odd_even_test observer_test program_test; do
    ls "$scratch/reports/$program"*.xml >/dev/null 2>&1 ||
        { echo "FAILED: GTEST_OUTPUT wrote no report of $program" >&2; exit 1; }
done
echo "nothing left in TMPDIR; GTEST_OUTPUT's reports: $(ls "$scratch/reports" | wc -l) files"
