#!/usr/bin/env bash
# Cross-builds the program and its whole suite for six more Linux
# architectures and runs every test there: arm64, armhf, riscv64, ppc64el and
# s390x under qemu-user, i386 natively. The targets build and run side by
# side; each one's log is shown when it fails. qemu-user runs with this
# machine's memory ordering, so this proves each toolchain, its OpenMP runtime
# and the results, not behaviour under a weakly ordered memory system.
source "$(dirname "$0")/common.sh"

targets=(arm64 armhf riscv64 ppc64el s390x i386)
need qemu-aarch64 qemu-user
for triplet in aarch64-linux-gnu arm-linux-gnueabihf riscv64-linux-gnu powerpc64le-linux-gnu \
               s390x-linux-gnu i686-linux-gnu; do
    need "$triplet-g++" "g++-$triplet"
done

jobs=()
for target in "${targets[@]}"; do
    jobs+=("cmake --workflow --preset $target" "Linux on $target")
done
side_by_side '^[0-9]+% tests passed' "${jobs[@]}"
