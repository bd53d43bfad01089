#!/usr/bin/env bash
# Cross-builds the program and its whole suite for the other Linux
# architectures and runs every test there: under qemu-user, or natively for
# i386. The targets build and run side by side; each one's log is shown when
# it fails. qemu-user runs with this machine's memory ordering, so this
# proves each toolchain, its OpenMP runtime and the results, not behaviour
# under a weakly ordered memory system.
source "$(dirname "$0")/common.sh"

# The targets: a row each of cmake/linux-cross.cmake's table, each with a
# preset of its name (the test CrossTargetsMatchThePresets holds the two
# together).
mapfile -t targets < <(sed -n 's/^cross_target(\([a-z0-9]*\) .*/\1/p' cmake/linux-cross.cmake)
need qemu-aarch64 qemu-user
while read -r triplet; do
    need "$triplet-g++" "g++-$triplet"
done < <(sed -n 's/^cross_target([a-z0-9]* *\([a-z0-9_-]*\) .*/\1/p' cmake/linux-cross.cmake)

# target_workflow TARGET: the target's workflow, then proof that its preset
# built what its name says.
target_workflow() {
    cmake --workflow --preset "$1"
    grep -qx "PARITY_COUNT_ARCH:STRING=$1" "build/$1/CMakeCache.txt" ||
        { echo "FAILED: the preset $1 built for another target" >&2; return 1; }
}

jobs=()
for target in "${targets[@]}"; do
    jobs+=("target_workflow $target" "Linux on $target")
done
side_by_side '^[0-9]+% tests passed|Test +#[0-9]+: ProgramsAreBuiltForTheTarget' "${jobs[@]}"
