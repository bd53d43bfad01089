#!/usr/bin/env bash
# Proves what the ordinary tests cannot: no data race (ThreadSanitizer with
# Archer, and a known race that it must report), no undefined behaviour or
# memory error (AddressSanitizer with UBSan at -O0, valgrind memcheck), a
# formatted, lint-clean tree, and the same line over many runs.
# Stops at the first finding with a non-zero exit.
set -euo pipefail
cd "$(dirname "$0")/.."

expected='ungerade: 6  gerade:7'
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s\n' "$expected" >"$scratch/expected"

step() { printf '\n=== %s\n' "$*"; }

step "ThreadSanitizer, LLVM's OpenMP runtime with Archer (includes the race control)"
cmake --workflow --preset tsan

step "AddressSanitizer and UndefinedBehaviorSanitizer at -O0"
cmake --workflow --preset asan

step "The release program for the checks below"
cmake --preset default >/dev/null
cmake --build --preset default
program=build/default/parity_count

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

step "clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "formatted"

step "clang-tidy"
# The Windows-only sources are checked by run_windows_cross.sh, with the
# cross build's flags; the benchmarks with their own build's.
cmake --preset bench >/dev/null
tidy() {
    local build=$1
    shift
    git ls-files "$@" | grep -v '_windows\.cpp$' |
        xargs clang-tidy --quiet -p "$build" 2>"$scratch/tidy.log" ||
        { cat "$scratch/tidy.log"; exit 1; }
}
tidy build/default 'src/*.cpp' 'tests/*.cpp'
tidy build/bench 'bench/*.cpp'
echo "clang-tidy: clean"

step "cppcheck"
cppcheck --quiet --error-exitcode=1 --inline-suppr --std=c++17 \
    --enable=warning,style,performance,portability \
    --library=googletest --library=posix --suppress=missingIncludeSystem \
    -I src -I tests src tests bench
echo "cppcheck: clean"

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
