# Sourced by the scripts here: strict mode, the project root as the working
# directory, a scratch directory, and steps that show their output when they
# fail.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A heading for the step that follows.
step() {
    printf '\n=== %s\n' "$*"
}

# Runs a command with its output kept aside; if it fails, shows that output
# and stops.
quietly() {
    if ! "$@" >"$scratch/step.log" 2>&1; then
        cat "$scratch/step.log" >&2
        printf '\nFAILED: %s\n' "$*" >&2
        exit 1
    fi
}

# Stops, naming the Debian package, when a tool is missing.
need() {
    local tool=$1 package=$2
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing: install the Debian package $package" \
            "(.ci/install-packages.sh all installs everything)" >&2
        exit 1
    fi
}

# Parallel builds and test runs without a job count written into the presets.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

expected='ungerade: 6  gerade:7'

# readme_blocks DIR: each sh block of the README, in order, into DIR/01,
# DIR/02, ..., without the indentation of a list item.
readme_blocks() {
    mkdir -p "$1"
    awk -v dir="$1" '
        /^ *```sh$/ { n++; inb = 1; indent = index($0, "`") - 1; next }
        /^ *```$/ && inb { inb = 0; next }
        inb { print substr($0, indent + 1) > (dir "/" sprintf("%02d", n)) }' README.md
}
