# Sourced by the scripts here: strict mode, a run that can be stopped at any
# moment, the project root as the working directory, a scratch directory,
# and steps that show their output when they fail.
set -euo pipefail

# A run can be stopped at any moment (Ctrl-C, SIGTERM, a closed terminal)
# and leaves nothing behind. The script that starts a run stays in charge of
# it: it runs itself again as its child and waits. When the child ends, or a
# signal ends the wait, it stops every process of the run, waits for them,
# and removes the run's directory, where every script of the run keeps its
# scratch files and its Debian roots, and every program its temporary files.
# A process belongs to the run when its environment carries the run's word
# in PARITY_COUNT_RUN, which every child inherits and in_root passes on: that
# finds background jobs, which ignore Ctrl-C, and a daemon such as
# wineserver that has left the process group.
# Each root runs its mounts in a mount namespace of its own, which goes with
# its last process. A run inside a root (CI in a fresh root) adds a word of
# its own, so that it stops only its own processes.

# processes_of WORD: the pids of the processes but this one whose
# PARITY_COUNT_RUN holds WORD, in the array run_pids. No subshell, which
# would carry the words too.
processes_of() {
    run_pids=()
    local dir entry
    for dir in /proc/[0-9]*; do
        [ "${dir#/proc/}" != $$ ] || continue
        while IFS= read -r -d '' entry; do
            if [[ $entry == PARITY_COUNT_RUN=* && " ${entry#*=} " == *" $1 "* ]]; then
                run_pids+=("${dir#/proc/}")
                break
            fi
        done 2>/dev/null <"$dir/environ" || true
    done
}

if [ -z "${PARITY_COUNT_RUN_DIR:-}" ] || [ ! -d "$PARITY_COUNT_RUN_DIR" ]; then
    run_word=run$$.${EPOCHREALTIME/[.,]/}
    PARITY_COUNT_RUN="${PARITY_COUNT_RUN:+$PARITY_COUNT_RUN }$run_word"
    PARITY_COUNT_RUN_DIR=$(mktemp -d "${TMPDIR:-/var/tmp}/parity_count.XXXXXX")
    # The temporary files of every program of the run (the compilers', Wine's)
    # go with it too.
    mkdir "$PARITY_COUNT_RUN_DIR/tmp"
    TMPDIR=$PARITY_COUNT_RUN_DIR/tmp
    # When the run began, for the steps' headings.
    PARITY_COUNT_RUN_STARTED=$EPOCHSECONDS
    export PARITY_COUNT_RUN PARITY_COUNT_RUN_DIR TMPDIR PARITY_COUNT_RUN_STARTED

    # stop_run STATUS: asks the run's processes to stop, kills those left
    # after ten seconds, removes the run's directory and exits with STATUS.
    stop_run() {
        trap '' INT TERM HUP
        local round
        for round in $(seq 100); do
            processes_of "$run_word"
            [ ${#run_pids[@]} -gt 0 ] || break
            if [ "$round" -le 50 ]; then
                kill -TERM "${run_pids[@]}" 2>/dev/null || true
            else
                kill -KILL "${run_pids[@]}" 2>/dev/null || true
            fi
            sleep 0.2
        done
        wait || true
        rm -rf --one-file-system "$PARITY_COUNT_RUN_DIR"
        exit "$1"
    }

    "$BASH" "$0" "$@" &
    trap 'stop_run 130' INT
    trap 'stop_run 143' TERM
    trap 'stop_run 129' HUP
    status=0
    wait $! || status=$?
    stop_run "$status"
fi

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scratch=$(mktemp -d "$PARITY_COUNT_RUN_DIR/scratch.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# A heading for the step that follows, with how far into the run it starts,
# so that a log shows where the time goes and how soon a failure came.
step() {
    printf '\n=== %s (at %d s)\n' "$*" $((EPOCHSECONDS - ${PARITY_COUNT_RUN_STARTED:-$EPOCHSECONDS}))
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
# DIR/02, ..., without the indentation of a list item; and the two commands
# that the README gives first, as the files DIR/run (build and run the
# program) and DIR/test (build and run the tests).
readme_blocks() {
    mkdir -p "$1"
    awk -v dir="$1" '
        /^ *```sh$/ { n++; inb = 1; indent = index($0, "`") - 1; next }
        /^ *```$/ && inb { inb = 0; next }
        inb { print substr($0, indent + 1) > (dir "/" sprintf("%02d", n)) }' README.md
    cp "$(grep -l 'build/parity_count$' "$1"/[0-9]* | head -n 1)" "$1/run"
    cp "$(grep -l -- '--workflow --preset default' "$1"/[0-9]* | head -n 1)" "$1/test"
}

# side_by_side SUMMARY COMMAND TITLE [COMMAND TITLE]...: runs the COMMANDs
# (each a string of words: a function or a program and its arguments) side
# by side, each with its output in a log of its own. Then, in the order
# given, shows under each TITLE the lines of its log that match the extended
# regular expression SUMMARY and how long it took when it passed, or its
# whole log when it failed. Fails when any failed.
side_by_side() {
    local summary=$1 i status failed=0
    shift
    local -a commands=() titles=() pids=()
    while [ $# -gt 0 ]; do
        commands+=("$1")
        titles+=("$2")
        shift 2
    done
    for i in "${!commands[@]}"; do
        (
            started=$SECONDS
            # shellcheck disable=SC2086 # the command is meant to split into words
            ${commands[$i]}
            echo "$((SECONDS - started))" >"$scratch/job$i.seconds"
        ) >"$scratch/job$i.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!commands[@]}"; do
        status=0
        wait "${pids[$i]}" || status=$?
        step "${titles[$i]}"
        if [ "$status" -eq 0 ]; then
            grep -E "$summary" "$scratch/job$i.log" || true
            echo "passed in $(cat "$scratch/job$i.seconds") s"
        else
            cat "$scratch/job$i.log"
            echo "FAILED: ${titles[$i]} (exit $status)"
            failed=1
        fi
    done
    return "$failed"
}
