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

run_target() {
    local started=$SECONDS
    cmake --workflow --preset "$1" >"$scratch/$1.log" 2>&1
    echo "$((SECONDS - started))" >"$scratch/$1.seconds"
}

pids=()
for target in "${targets[@]}"; do
    run_target "$target" &
    pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    status=0
    wait "${pids[$i]}" || status=$?
    step "Linux on $target"
    if [ "$status" -eq 0 ]; then
        grep -E '^[0-9]+% tests passed' "$scratch/$target.log"
        echo "$target: passed in $(cat "$scratch/$target.seconds") s"
    else
        cat "$scratch/$target.log"
        echo "FAILED: $target (exit $status)"
        failed=1
    fi
done
exit "$failed"
