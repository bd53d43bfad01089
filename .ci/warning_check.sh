#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# A warning fails the build in CI, and a lint finding the lint build: a
# clone whose program holds one planted fault, configured by the preset of
# the README's test command (from which every other preset inherits) as CI
# has it (CI=true), or by the lint preset with one of its two tools, must
# fail on that fault.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/warning_check.sh"
no_arguments "$@"
make_scratch

# planted NAME LINE PATTERN CMAKE_ARGUMENT...: the build fails on LINE, added
# to the program, with a message that matches PATTERN.
planted() {
    local name=$1 line=$2 pattern=$3
    shift 3
    git clone --quiet --no-local . "$scratch/$name"
    printf '%s\n' "$line" >>"$scratch/$name/src/main.cpp"
    if (cd "$scratch/$name" && cmake "$@" && cmake --build build/planted --target parity_count) \
        >"$scratch/$name.log" 2>&1; then
        cat "$scratch/$name.log"
        echo "FAILED: the planted $name did not fail the build" >&2
        exit 1
    fi
    if ! grep -E "$pattern" "$scratch/$name.log"; then
        cat "$scratch/$name.log"
        echo "FAILED: the build failed, but not on the planted $name" >&2
        exit 1
    fi
    echo "the planted $name failed the build"
}

CI=true planted warning 'static int unused_on_purpose;' 'error: .*unused_on_purpose.*\[-Werror' \
    --preset default -B build/planted
# The compiler's warnings stay warnings here, so that only the lint tool can
# fail the build.
planted clang-tidy-finding 'typedef int planted_finding;' 'error: use .using. instead of .typedef. \[modernize-use-using' \
    --preset lint -B build/planted -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF -DCMAKE_CXX_CPPCHECK=
planted cppcheck-finding 'static int planted_finding() { int a[2] = {0, 0}; return a[2]; }' \
    'error: Array .a\[2\]. accessed at index 2, which is out of bounds. \[arrayIndexOutOfBounds\]' \
    --preset lint -B build/planted -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF -DCMAKE_CXX_CLANG_TIDY=
