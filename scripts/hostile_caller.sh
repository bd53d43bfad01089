#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Proves that what a caller has set cannot turn a verdict of the README's
# test command. In a fresh clone of HEAD and in one that prints a wrong
# count, it runs the command with every one of the caller's settings below
# exported at once, /tmp read-only and TMPDIR naming a folder with a space,
# and GTEST_OUTPUT set: the clean clone passes, with as many tests as
# without them, and writes its reports; the planted one fails. All at once is
# as strict as one at a time: a setting that got through either makes tests
# fail, which the clean clone shows, or keeps failing tests from running or
# failing, which the planted one shows, whatever the others do. A test
# program started by hand under another argv[0] or under valgrind runs its
# own tests.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/hostile_caller.sh"
no_arguments "$@"
needs_root "a mount namespace for the read-only /tmp"
need valgrind valgrind
need unshare util-linux
make_scratch
python3 -B scripts/docs.py blocks "$scratch/blocks" >/dev/null
test_command=$(cat "$(grep -lx 'cmake --workflow --preset default' "$scratch"/blocks/*.sh | head -n 1)")

# What a caller may have exported: the OpenMP runtime's, GoogleTest's, what
# GoogleTest reads from Bazel, the loader's (libs puts its messages on
# every process's stderr as all does, in a quarter of the time).
settings=(
    OMP_STACKSIZE=64G OMP_MAX_ACTIVE_LEVELS=0 OMP_THREAD_LIMIT=1 OMP_NUM_THREADS=1
    ACC_PROFLIB=/nonexistent.so
    GTEST_FILTER=x GTEST_REPEAT=0 GTEST_TOTAL_SHARDS=9 GTEST_SHARD_INDEX=8
    XML_OUTPUT_FILE=/nonexistent/x.xml TEST_PREMATURE_EXIT_FILE=/nonexistent/x
    LD_PRELOAD=/nonexistent.so LD_DEBUG=libs
)

# The two clones: the planted one's worker prints one odd number too many.
for tree in clean planted; do
    git clone --quiet --no-local . "$scratch/$tree"
done
sed -i 's/, ungerade, gerade);/, ungerade + 1, gerade);/' "$scratch/planted/src/count_odd_even.cpp"
grep -q 'ungerade + 1' "$scratch/planted/src/count_odd_even.cpp" ||
    { echo "FAILED: the wrong count could not be planted" >&2; exit 1; }

# readme_test TREE LOG [NAME=VALUE...]: the README's test command in TREE
# with the settings exported, its output in LOG but for the summary lines
# (the loader's messages run to megabytes); the command's exit status.
readme_test() {
    local tree=$1 log=$2 status=0
    shift 2
    (cd "$scratch/$tree" && env "$@" bash -ec "$test_command") >"$log.full" 2>&1 || status=$?
    grep -E '^[0-9]+% tests passed|^The following tests|^[[:space:]]+[0-9]+ - ' "$log.full" >"$log" || true
    rm -f "$log.full"
    return "$status"
}
# The count of tests in a summary line, or nothing.
tests_in() { sed -n 's/^[0-9]*% tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$1"; }

step "The README's test command as it is in the clean clone, to build it and count the tests; the planted one built"
readme_test clean "$scratch/clean.log" || { cat "$scratch/clean.log"; echo "FAILED: the clean clone" >&2; exit 1; }
count=$(tests_in "$scratch/clean.log")
echo "clean: $count tests passed"
# Built as it is, so that the settings below meet only its test run.
(cd "$scratch/planted" && cmake --preset default && cmake --build --preset default) \
    >"$scratch/planted.build.log" 2>&1 || { cat "$scratch/planted.build.log"; exit 1; }

step "Every setting exported at once, /tmp read-only, TMPDIR naming a folder with a space, GTEST_OUTPUT set"
printf '  %s\n' "${settings[@]}"
mkdir "$scratch/a tmp folder" "$scratch/reports"
export -f readme_test tests_in
export scratch count test_command
# In a mount namespace of this script's own, which goes with it: /tmp
# read-only, but for this script's scratch folder, where the clones build,
# wherever it lies (a mount of its own, which the remount leaves as it is).
in_namespace bash -ec 'mount --bind "$scratch" "$scratch"
    mount --rbind /tmp /tmp
    mount -o remount,bind,ro /tmp
    if touch /tmp/writable 2>/dev/null || ! touch "$scratch/writable"; then
        echo "FAILED: /tmp could not be made read-only, or the scratch folder stayed so" >&2
        exit 1
    fi
    hostile=("$@" TMPDIR="$scratch/a tmp folder" GTEST_OUTPUT="xml:$scratch/reports/")
    if ! readme_test clean "$scratch/clean.log" "${hostile[@]}" ||
        [ "$(tests_in "$scratch/clean.log")" != "$count" ]; then
        cat "$scratch/clean.log"
        echo "FAILED: so exported, the clean clone did not pass its $count tests" >&2
        exit 1
    fi
    if readme_test planted "$scratch/planted.log" "${hostile[@]}"; then
        echo "FAILED: so exported, the planted wrong count passed" >&2
        exit 1
    fi
    grep -c "^[[:space:]]*[0-9]* - " "$scratch/planted.log" | sed "s/$/ tests of the planted clone failed/"' \
    hostile "${settings[@]}"
echo "the clean clone passed its $count tests, the planted one failed"
if [ -n "$(ls -A "$scratch/a tmp folder")" ]; then
    echo "FAILED: the tests left $(ls -A "$scratch/a tmp folder") in TMPDIR" >&2
    exit 1
fi
for program in count_odd_even_test program_test; do
    ls "$scratch/reports/$program"*.xml >/dev/null 2>&1 ||
        { echo "FAILED: GTEST_OUTPUT wrote no report of $program" >&2; exit 1; }
done
echo "nothing left in TMPDIR; GTEST_OUTPUT's reports: $(ls "$scratch/reports" | wc -l) files"

step "A test program started under another argv[0], and under valgrind, runs its own tests"
# run_by_hand TREE HOW COMMAND...: the clean clone's run must pass, the
# planted one's fail.
run_by_hand() {
    local tree=$1 how=$2 status=0
    shift 2
    "$@" >"$scratch/by_hand.log" 2>&1 || status=$?
    echo "$tree, $how: $(tail -n 1 "$scratch/by_hand.log"), exit $status"
    if [ "$tree" = clean ] && [ "$status" -ne 0 ]; then
        cat "$scratch/by_hand.log"
        echo "FAILED: the clean clone's test program, $how, failed" >&2
        exit 1
    elif [ "$tree" = planted ] && [ "$status" -eq 0 ]; then
        echo "FAILED: the planted clone's test program, $how, passed" >&2
        exit 1
    fi
}
for tree in clean planted; do
    program=$scratch/$tree/build/default/tests/count_odd_even_test
    run_by_hand "$tree" "as /bin/true" bash -c 'exec -a /bin/true "$0" --gtest_brief=1' "$program"
    run_by_hand "$tree" "under valgrind" valgrind --quiet --error-exitcode=99 "$program" \
        --gtest_filter='CountOddEven.*' --gtest_brief=1
done
