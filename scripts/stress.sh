#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# The release program under valgrind's memcheck, with and without
# arguments; then the same line over 1000 runs, and over 1000 runs on one
# processor, the first of those that this script was given. Stops at the
# first finding with a non-zero exit.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/stress.sh"
no_arguments "$@"
need valgrind valgrind
need taskset util-linux
make_scratch
one_at_a_time release
printf '%s\n' "$expected" >"$scratch/expected"

step "The release program"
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

# The first processor of this script's affinity.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
step "Stress: 1000 runs, then 1000 on CPU $cpu"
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
stress taskset -c "$cpu" "$program"
