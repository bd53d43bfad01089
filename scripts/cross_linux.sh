#!/usr/bin/env bash
# Cross-builds the program and its whole suite for the other Linux
# architectures and runs every test there: under qemu-user, or natively for
# i386. The targets build and run side by side; each one's log is shown when
# it fails. qemu-user runs with this machine's memory ordering, so this
# proves each toolchain, its OpenMP runtime and the results, not behaviour
# under a weakly ordered memory system.
source "$(dirname "$0")/common.sh"

# The targets: a row each of cmake/linux-cross.cmake's table, each built by
# the preset linux-cross (ProgramsAreBuiltForTheTarget reads each build's
# machine).
need qemu-aarch64 qemu-user
cross_workflow() { PARITY_COUNT_ARCH=$1 tested_workflow linux-cross; }
jobs=()
while read -r target triplet; do
    need "$triplet-g++" "g++-$triplet"
    jobs+=("cross_workflow $target" "Linux on $target")
done < <(sed -n 's/^cross_target(\([a-z0-9]*\) *\([a-z0-9_-]*\) .*/\1 \2/p' cmake/linux-cross.cmake)
side_by_side '^[0-9]+% tests passed|Test +#[0-9]+: ProgramsAreBuiltForTheTarget' "${jobs[@]}"
