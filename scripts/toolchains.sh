#!/usr/bin/env bash
# Proves the README's commands on the toolchains people have, each in a fresh
# Debian root made by debootstrap from this machine's Debian mirror:
#   Debian 11 (CMake 3.18, GCC 10) with build-essential and cmake alone: the
#     build-and-run command prints the line;
#   Debian 13 (CMake 3.31, GCC 14, Clang 19) with the packages that the README
#     lists: the test command passes with warnings fatal, and so do the tests
#     built with Clang.
# Needs root.
source "$(dirname "$0")/common.sh"
source scripts/roots.sh

# The README's commands that build and run the program, and the tests.
readme_blocks "$scratch/blocks"
run_command=$(cat "$scratch/blocks/run")
test_command=$(cat "$scratch/blocks/test")

# toolchain_root NAME SUITE TASKS...: a fresh root with a clone of HEAD in
# /src and the packages of the install script's TASKS.
toolchain_root() {
    local name=$1 suite=$2
    shift 2
    bootstrap_root "$name" "$suite"
    clone_head "$roots/$name"
    in_root "$roots/$name" .ci/install-packages.sh "$@"
}

oldest() {
    toolchain_root debian11 bullseye program
    in_root "$roots/debian11" 'cmake --version | head -n 1; g++ --version | head -n 1'
    in_root "$roots/debian11" "$run_command" | tee "$scratch/debian11.out"
    [ "$(tail -n 1 "$scratch/debian11.out")" = "$expected" ]
}

newest() {
    toolchain_root debian13 trixie tests clang
    in_root "$roots/debian13" 'cmake --version | head -n 1; g++ --version | head -n 1; clang++ --version | head -n 1'
    echo "--- GCC: the README's test command"
    ran_tests "the README's test command" in_root "$roots/debian13" "$test_command"
    echo "--- Clang: cmake --workflow --preset clang"
    ran_tests "the Clang workflow" in_root "$roots/debian13" 'cmake --workflow --preset clang'
}

# Both at once: most of a root's time is spent waiting on the mirror. The
# whole log is long; on success its summary lines say enough.
side_by_side '^(installed:|cmake version|g\+\+|.*clang version|--- |ungerade|[0-9]+% tests passed)' \
    oldest "Debian 11: the README's build-and-run command" \
    newest "Debian 13: the README's test command, and the Clang tests"
