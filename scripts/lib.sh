# Sourced by the project's scripts, each of which starts with these lines:
#   #!/usr/bin/env bash
#   [ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
#   source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"   (from scripts/)
# Gives it the checkout's top folder as its working directory, whatever
# CDPATH says and however it was started (a symlink included); numbers in
# the C locale; an absolute TMPDIR; files writable by their owner alone; and,
# once it has read its arguments, a scratch folder of its own
# (make_scratch) that goes however the script ends, but for SIGKILL, which
# leaves it in TMPDIR (parity_count.XXXXXX).
# Sourced by a script, never run: run, or sourced from standard input or a
# command line, it would set up nothing for anyone. A script that sources it
# stands second in BASH_SOURCE.
if [ -z "${BASH_SOURCE[1]:-}" ]; then
    echo "$0: the scripts' library, to be sourced by a script, not run" >&2
    exit 2
fi

top=$(dirname "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")")
unset CDPATH
# TMPDIR as the caller meant it, made absolute before anything changes folder.
TMPDIR=$(realpath -m -- "${TMPDIR:-/tmp}")
export TMPDIR
cd "$top"
umask 022
export LC_ALL=C

# usage LINE...: what the script says, on standard error with exit 2, when it
# is given an argument that it does not know; usage_error says it.
usage() { usage_text=$(printf '%s\n' "$@"); }
usage_error() {
    printf 'usage: %s\n' "$usage_text" >&2
    exit 2
}
# no_arguments "$@": the script takes none.
no_arguments() { [ $# -eq 0 ] || usage_error; }

# needs_root WHY: stops at once, saying so, unless the script runs as root.
needs_root() {
    [ "$(id -u)" -eq 0 ] || { echo "$0: needs root ($1)" >&2; exit 1; }
}

# need TOOL PACKAGE: stops, naming the Debian package, when a tool is missing.
need() {
    command -v "$1" >/dev/null ||
        { echo "$0: $1 is missing: install the Debian package $2 (.ci/install-packages.sh installs every one)" >&2; exit 1; }
}

# make_scratch [FOLDER]: $scratch, a folder of the script's own in FOLDER
# (TMPDIR where none is given); a signal ends the script, which removes it.
make_scratch() {
    scratch=$(mktemp -d "${1:-$TMPDIR}/parity_count.XXXXXX")
    trap 'rm -rf --one-file-system "$scratch"' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
}

# one_at_a_time FOLDER: a second run of the script that writes FOLDER (of
# the checkout, made where missing) waits for the first, saying so; the lock
# is on the folder itself, so that it leaves nothing beside it.
one_at_a_time() {
    mkdir -p "$1"
    exec 8<"$1"
    if ! flock -n 8; then
        echo "$0: another run in $top/$1 goes first; waiting"
        flock 8
    fi
}

# step WORDS: a heading for the step that follows, with the seconds since
# the script began.
step() { printf '\n=== %s (at %d s)\n' "$*" "$SECONDS"; }

# quietly COMMAND...: runs COMMAND with its output kept aside, saying every
# thirty seconds that it still runs; when it fails, shows that output and
# stops the script.
quietly() {
    local ticker status=0
    # The ticker ends with this script, however it ends.
    (
        waited=0
        while kill -0 $$ 2>/dev/null; do
            sleep 1
            waited=$((waited + 1))
            [ $((waited % 30)) -ne 0 ] || echo "  ... $waited s: $*"
        done
    ) &
    ticker=$!
    "$@" >"$scratch/quietly.log" 2>&1 || status=$?
    kill "$ticker" 2>/dev/null || true
    wait "$ticker" 2>/dev/null || true
    if [ "$status" -ne 0 ]; then
        cat "$scratch/quietly.log" >&2
        printf '\nFAILED: %s (exit %d)\n' "$*" "$status" >&2
        exit 1
    fi
}

# in_namespace COMMAND...: COMMAND in a PID and mount namespace of its own
# (root only), with a /dev/shm of its own (programs name their shared memory
# by PID, which repeats from one namespace to the next). It goes, with every
# process and mount in it, when COMMAND ends or when the shell that started
# it dies, SIGKILL included: so it is started from a script's own shell, not
# from a subshell (a pipeline, or $(...)), whose end would not end it.
# "${namespace[@]}" COMMAND... is the same, for a command in the background.
# shellcheck disable=SC2016 # expanded by the namespace's shell
namespace=(setpriv --pdeathsig KILL unshare --mount --propagation private --pid --fork --kill-child
    --mount-proc bash -c 'mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm && exec "$@"'
    in_namespace)
in_namespace() { "${namespace[@]}" "$@"; }

# wine_runs: whether Wine runs here. It runs 32-bit Windows programs as
# 32-bit x86 Linux programs, which not every x86-64 kernel runs: where the
# kernel refuses them, says so; where Wine fails otherwise, stops.
wine_runs() {
    local why
    why=$(wine --version 2>&1 >/dev/null) && return 0
    if [[ $why == *"Exec format error"* ]]; then
        echo "not run: this machine runs no 32-bit x86 programs, and so no Wine ($why)"
        return 1
    fi
    echo "FAILED: wine --version: $why" >&2
    exit 1
}

# cross_targets: the other Linux architectures, a line each, "ARCH TRIPLET",
# from the table of targets in cmake/toolchains/linux-cross.cmake.
cross_targets() {
    sed -n 's/^cross_target(\([a-z0-9]*\) *\([a-z0-9_-]*\) .*/\1 \2/p' cmake/toolchains/linux-cross.cmake
}

# The line that the program prints, from the one file that holds it.
expected=$(cat tests/result_line.txt)

# Builds and test runs without a preset use the CPUs that the script was
# given.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
