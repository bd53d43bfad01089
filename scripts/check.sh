#!/usr/bin/env bash
# Proves what the ordinary test run cannot: the tests on LLVM's runtime, no
# data race (ThreadSanitizer with Archer, and a known race that it must
# report), no undefined behaviour or memory error (AddressSanitizer with UBSan
# at -O0, valgrind memcheck), a formatted, lint-clean tree, and the same line
# over many runs. Stops at the first finding with a non-zero exit.
source "$(dirname "$0")/common.sh"

need clang++ clang
need valgrind valgrind
need clang-format clang-format
need clang-tidy clang-tidy
need cppcheck cppcheck
need taskset util-linux
printf '%s\n' "$expected" >"$scratch/expected"

step "Every test on Clang and LLVM's OpenMP runtime, which the tests watch through its tools interface"
tested_workflow clang

step "ThreadSanitizer, LLVM's OpenMP runtime with Archer (includes the race control)"
tested_workflow tsan

step "AddressSanitizer and UndefinedBehaviorSanitizer at -O0"
tested_workflow asan

step "clang-tidy and cppcheck as every native source compiles, tests included"
cmake --workflow --preset lint
echo "lint: clean"

step "clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatted"

step "The release program for the checks below"
quietly cmake --preset release
quietly cmake --build --preset release
program=build/release/parity_count

step "valgrind memcheck"
# The runtime's thread pool is still reachable at exit; that is no error.
for args in "" "--help extra arguments"; do
    # shellcheck disable=SC2086 # the arguments are meant to split
    valgrind --quiet --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
        "$program" $args >"$scratch/out"
    cmp "$scratch/out" "$scratch/expected"
done
echo "memcheck: no error"

step "Stress: 1000 runs, then 1000 pinned to one CPU"
stress() {
    local wrong=0
    for _ in $(seq 1000); do
        if ! "$@" >"$scratch/out" || ! cmp -s "$scratch/out" "$scratch/expected"; then
            wrong=$((wrong + 1))
        fi
    done
    echo "$*: $wrong of 1000 runs wrong"
    [ "$wrong" -eq 0 ]
}
stress "$program"
stress taskset -c 0 "$program"

step "All checks passed"
