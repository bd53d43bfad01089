# Sourced by the scripts here: strict mode, a run that can be stopped at any
# moment, the project root as the working directory, a scratch directory,
# and steps that show their output when they fail.
set -euo pipefail

# Every file that a script writes is writable by its owner alone, whatever
# the caller's umask.
umask 022

# Stops, naming the Debian package, when a tool is missing.
need() {
    local tool=$1 package=$2
    if ! command -v "$tool" >/dev/null; then
        echo "$0: $tool is missing: install the Debian package $package" \
            "(.ci/install-packages.sh all installs everything)" >&2
        exit 1
    fi
}

# A run can be stopped at any moment (Ctrl-C, SIGTERM, a closed terminal,
# even SIGKILL) and leaves nothing behind. The script that starts a run keeps
# the run's directory, where every script of the run keeps its scratch files
# and its Debian roots, and every program its temporary files; it runs itself
# again in a PID namespace of its own, in a session of its own, under a
# supervisor that is the namespace's first process. A signal to the first
# script, or the end of the script, makes the supervisor stop every process
# of the namespace (SIGTERM, and ten seconds later whatever is left is
# killed as the supervisor ends), whatever a process did to its environment
# or its session; then the first script removes the run's directory. Killed
# outright, the first script takes the namespace with it (the kernel kills
# the supervisor, and then the namespace), and the next run removes the
# directory of a run that has ended. Mounts live in namespaces of their own,
# which go with their last process; the run's own /dev/shm among them. A run inside a root (CI in a fresh root)
# is a run of its own.

# stamp_of PID: the PID namespace of the process, its number and when it
# started (ticks since boot), as NAMESPACE.PID.START; fails when it has gone.
stamp_of() {
    local pid=$1 namespace stat
    namespace=$(readlink "/proc/$pid/ns/pid" 2>/dev/null) || return 1
    read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
    # The fields after the command's name, the state (the third) first.
    stat=${stat##*) }
    # shellcheck disable=SC2086 # the fields are meant to split
    set -- $stat
    namespace=${namespace#pid:[}
    echo "${namespace%]}.$pid.${20}"
}

if [ -z "${PARITY_COUNT_RUN_DIR:-}" ] || [ ! -d "$PARITY_COUNT_RUN_DIR" ]; then
    need unshare util-linux
    need setpriv util-linux
    need setsid util-linux
    need mount mount
    # The run's directory carries its first script's stamp: a directory whose
    # first script, in this PID namespace, has gone belongs to a run that has
    # ended, and goes.
    run_base=${TMPDIR:-/var/tmp}
    run_stamp=$(stamp_of $$)
    for dir in "$run_base"/parity_count.*.*.*.*; do
        stamp=${dir##*/parity_count.}
        stamp=${stamp%.*}
        [ -d "$dir" ] && [ "${stamp%%.*}" = "${run_stamp%%.*}" ] || continue
        pid=${stamp#*.}
        [ "$(stamp_of "${pid%%.*}" || true)" != "$stamp" ] || continue
        echo "removing $dir, left by a run that has ended" >&2
        rm -rf --one-file-system "$dir" 2>/dev/null || true
    done
    PARITY_COUNT_RUN_DIR=$(mktemp -d "$run_base/parity_count.$run_stamp.XXXXXX")
    mkdir "$PARITY_COUNT_RUN_DIR/tmp"
    TMPDIR=$PARITY_COUNT_RUN_DIR/tmp
    # When the run began, for the steps' headings.
    PARITY_COUNT_RUN_STARTED=$EPOCHSECONDS
    export PARITY_COUNT_RUN_DIR TMPDIR PARITY_COUNT_RUN_STARTED

    # shellcheck disable=SC2016 # expanded by the supervisor
    supervisor='
        stop() {
            trap "" INT TERM HUP
            kill -TERM -1 2>/dev/null
            for _ in $(seq 100); do
                alive=0
                for stat in /proc/[0-9]*/stat; do
                    read -r line 2>/dev/null <"$stat" || continue
                    line=${line##*) }
                    [ "${stat#/proc/}" = 1/stat ] || [ "${line%% *}" = Z ] || alive=1
                done
                [ "$alive" = 1 ] || break
                sleep 0.1
            done
            exit "$1"
        }
        trap "stop 130" INT
        trap "stop 143" TERM
        trap "stop 129" HUP
        # POSIX shared memory and semaphores of a run of its own: programs
        # name them by their PID (faketime does), which repeats from one
        # run'"'"'s namespace to the next. It goes with the namespace.
        if [ -d /dev/shm ] && ! mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm; then
            echo "FAILED: a /dev/shm of the run'"'"'s own could not be mounted" >&2
            exit 1
        fi
        "$@" &
        status=0
        wait $! || status=$?
        stop "$status"'
    namespace=(unshare --pid --fork --kill-child --mount-proc)
    if [ "$(id -u)" -ne 0 ]; then
        namespace=(unshare --user --map-current-user --pid --fork --kill-child --mount-proc)
    fi
    # setsid execs in place (a background job of this shell leads no process
    # group), so the process that holds the namespace keeps its death signal.
    setpriv --pdeathsig KILL setsid "${namespace[@]}" \
        "$BASH" -c "$supervisor" supervisor "$BASH" "$0" "$@" &
    namespace_pid=$!
    stopped=""
    # stop_run STATUS: asks the supervisor to stop the run, which then ends
    # with STATUS.
    stop_run() {
        stopped=$1
        local supervisor
        supervisor=$(cat "/proc/$namespace_pid/task/$namespace_pid/children" 2>/dev/null || true)
        # shellcheck disable=SC2086 # one pid, or none
        [ -z "$supervisor" ] || kill -TERM $supervisor 2>/dev/null || true
    }
    trap 'stop_run 130' INT
    trap 'stop_run 143' TERM
    trap 'stop_run 129' HUP
    status=0
    while :; do
        wait "$namespace_pid" && status=0 || status=$?
        kill -0 "$namespace_pid" 2>/dev/null || break
    done
    trap '' INT TERM HUP
    rm -rf --one-file-system "$PARITY_COUNT_RUN_DIR"
    if [ -n "$stopped" ]; then
        echo "$0: stopped" >&2
        exit "$stopped"
    fi
    [ "$status" -eq 0 ] || echo "FAILED: $0 (exit $status)" >&2
    exit "$status"
fi

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scratch=$(mktemp -d "$PARITY_COUNT_RUN_DIR/scratch.XXXXXX")
# at_exit COMMAND: runs COMMAND (a string) when the script ends, after those
# given before it; the scratch directory goes last. Before anything goes, a
# file or folder of the run that others may write to fails the script
# (folders such as a root's /tmp, sticky, aside, and the folders that a script
# names in writable_aside, each with its reason).
exit_commands=()
writable_aside=()
at_exit() { exit_commands+=("$1"); }
run_exit_commands() {
    local status=$? command writable dir aside=()
    for dir in "${writable_aside[@]}"; do aside+=(-path "$dir" -prune -o); done
    # The first twenty are enough to show; head then closes the pipe on find.
    writable=$(find "$PARITY_COUNT_RUN_DIR" -xdev "${aside[@]}" \
        \( -type f -o -type d ! -perm -1000 \) -perm -0002 -print 2>/dev/null | head -n 20 || true)
    for command in "${exit_commands[@]}"; do
        eval "$command" || status=1
    done
    rm -rf "$scratch"
    if [ -n "$writable" ]; then
        echo "$writable" >&2
        echo "FAILED: $0 wrote files that others may write to" >&2
        exit 1
    fi
    exit "$status"
}
trap run_exit_commands EXIT

# A heading for the step that follows, with how far into the run it starts,
# so that a log shows where the time goes and how soon a failure came.
step() {
    printf '\n=== %s (at %d s)\n' "$*" $((EPOCHSECONDS - ${PARITY_COUNT_RUN_STARTED:-$EPOCHSECONDS}))
}

# Runs a command with its output kept aside, saying every thirty seconds
# that it still runs; if it fails, shows that output and stops.
quietly() {
    local ticker
    (
        waited=0
        while sleep 30; do
            waited=$((waited + 30))
            echo "  ... $waited s: $*"
        done
    ) &
    ticker=$!
    if ! "$@" >"$scratch/step.log" 2>&1; then
        kill "$ticker" 2>/dev/null || true
        cat "$scratch/step.log" >&2
        printf '\nFAILED: %s\n' "$*" >&2
        exit 1
    fi
    kill "$ticker" 2>/dev/null || true
    { wait "$ticker"; } 2>/dev/null || true
}

# Builds and test runs without a preset run eight at a time, as the presets'
# do.
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-8}
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-8}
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
# by side, each with its output in a log of its own, and says as each ends
# how many have. Then, in the order given, shows under each TITLE the lines
# of its log that match the extended regular expression SUMMARY and how long
# it took when it passed, or its whole log when it failed. Fails when any
# failed.
side_by_side() {
    local summary=$1 i failed=0 ended=0
    shift
    local -a commands=() titles=() pids=() statuses=()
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
    echo "${#commands[@]} side by side: $(printf '%s; ' "${titles[@]}")"
    local waited=0 running
    while [ "$ended" -lt ${#pids[@]} ]; do
        sleep 1
        waited=$((waited + 1))
        if [ $((waited % 60)) -eq 0 ]; then
            running=""
            for i in "${!pids[@]}"; do
                [ -n "${statuses[$i]:-}" ] || running+="${running:+, }${titles[$i]}"
            done
            echo "  ... $waited s: $running still running"
        fi
        for i in "${!pids[@]}"; do
            [ -z "${statuses[$i]:-}" ] && ! kill -0 "${pids[$i]}" 2>/dev/null || continue
            statuses[$i]=0
            wait "${pids[$i]}" || statuses[$i]=$?
            ended=$((ended + 1))
            if [ "${statuses[$i]}" -eq 0 ]; then
                echo "[$ended/${#pids[@]}] ${titles[$i]}: passed in $(cat "$scratch/job$i.seconds") s"
            else
                echo "[$ended/${#pids[@]}] ${titles[$i]}: FAILED (exit ${statuses[$i]})"
            fi
        done
    done
    for i in "${!commands[@]}"; do
        step "${titles[$i]}"
        if [ "${statuses[$i]}" -eq 0 ]; then
            grep -E "$summary" "$scratch/job$i.log" || true
        else
            cat "$scratch/job$i.log"
            echo "FAILED: ${titles[$i]} (exit ${statuses[$i]})"
            failed=1
        fi
    done
    return "$failed"
}

# ran_tests WHAT COMMAND...: runs COMMAND, showing its output, which must say
# that it ran tests and passed them all: a workflow that has lost its test
# step, or ran no test, still exits 0.
ran_tests() {
    local what=$1 log=$scratch/tests.$BASHPID.log
    shift
    "$@" | tee "$log"
    if ! grep -Eq '^100% tests passed, 0 tests failed out of [1-9][0-9]*$' "$log"; then
        echo "FAILED: $what ran no test" >&2
        return 1
    fi
}

# tested_workflow PRESET: cmake --workflow --preset PRESET, which must run
# tests and pass them.
tested_workflow() { ran_tests "the workflow $1" cmake --workflow --preset "$1"; }
