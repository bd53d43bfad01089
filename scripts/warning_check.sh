#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# A warning fails the build in CI: a clone whose program holds one planted
# warning, configured by the preset of the README's test command, from
# which every other preset inherits, as CI has it (CI=true), must fail on
# that warning.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/warning_check.sh"
no_arguments "$@"
make_scratch
git clone --quiet --no-local . "$scratch/warning"
printf 'static int unused_on_purpose;\n' >>"$scratch/warning/src/main.cpp"
if (cd "$scratch/warning" && export CI=true && cmake --preset default &&
    cmake --build --preset default --target parity_count) \
    >"$scratch/warning.log" 2>&1; then
    cat "$scratch/warning.log"
    echo "FAILED: a planted warning did not fail the build" >&2
    exit 1
fi
if ! grep -E 'error: .*unused_on_purpose.*\[-Werror' "$scratch/warning.log"; then
    cat "$scratch/warning.log"
    echo "FAILED: the build failed, but not on the planted warning" >&2
    exit 1
fi
echo "the planted warning failed the build"
