#!/usr/bin/env bash
# Proves that a script stopped at any moment leaves nothing behind. Starts
# the long scripts one at a time, stops each at a chosen moment the way a
# user would (Ctrl-C to its process group, SIGTERM to it, or the SIGHUP of a
# closed terminal to its group), and then finds no process, mount, root or
# scratch file of its run, and the work tree as it was. Needs root (the
# roots) and what the scripts stopped need.
source "$(dirname "$0")/common.sh"
source scripts/roots.sh

# Moments, each a test that succeeds once it has come for the run's
# processes in run_pids.
compiling() { has_process exe '*/cc1plus' || has_process exe '*/clang-[0-9]*'; }
testing_under_qemu() { has_process exe '*/qemu-*'; }
testing_under_wine() { has_process exe '*/wineserver*'; }
making_a_root() { has_process 'cmdline' '*debootstrap*'; }
in_a_root() { has_process 'root' '/*'; }

# has_process WHAT PATTERN: whether one of run_pids has WHAT (exe, root: the
# link's target; cmdline: its words) matching PATTERN.
has_process() {
    local pid value
    for pid in "${run_pids[@]}"; do
        if [ "$1" = cmdline ]; then
            value=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
        else
            value=$(readlink "/proc/$pid/$1" 2>/dev/null) || continue
            # A process in no root of its own has /.
            [ "$1" != root ] || [ "$value" != / ] || continue
        fi
        # shellcheck disable=SC2053 # the pattern is meant to match
        [[ $value == $2 ]] && return 0
    done
    return 1
}

# stop_at SIGNAL WHOM MOMENT SCRIPT...: runs SCRIPT as a user would start
# it from a terminal (a process group and session of its own, SIGINT at its
# default), sends SIGNAL to WHOM (group or script) once MOMENT has come, and
# checks what the run left.
stop_at() {
    local signal=$1 whom=$2 moment=$3
    shift 3
    local word=stopcheck$$.$RANDOM tmp=$scratch/tmp
    mkdir -p "$tmp"
    git -C "$clone" status --porcelain >"$scratch/tree.before"
    printf -- '--- %s, stopped by SIG%s to its %s while %s\n' "$*" "$signal" "$whom" "${moment//_/ }"
    # A run of its own, not a part of this one; its words still hold this
    # run's, so that this run stops it too.
    (cd "$clone" && exec env -u PARITY_COUNT_RUN_DIR --default-signal=INT \
        PARITY_COUNT_RUN="$PARITY_COUNT_RUN $word" TMPDIR="$tmp" setsid "$@") \
        >"$scratch/stopped.log" 2>&1 &
    local pid=$! waited=0
    until processes_of "$word" && "$moment"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$scratch/stopped.log"
            echo "FAILED: $* ended before the moment came" >&2
            exit 1
        fi
        sleep 0.2
    done
    local target=$pid
    [ "$whom" = script ] || target=-$pid
    kill -"$signal" -- "$target"
    # Stopping takes ten seconds at the most (then what is left is killed);
    # a run that goes on for twenty has not stopped, it has run on.
    local tenths=0
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt 200 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAILED: $* went on for twenty seconds after SIG$signal" >&2
        exit 1
    fi
    local status=0
    wait "$pid" || status=$?
    echo "it ended with status $status after $((tenths / 10)).$((tenths % 10)) s"

    local left=()
    processes_of "$word"
    [ ${#run_pids[@]} -eq 0 ] || left+=("processes: ${run_pids[*]}")
    if grep -F -e "$tmp" -e "$clone" /proc/self/mountinfo >"$scratch/mounts"; then
        left+=("mounts: $(cat "$scratch/mounts")")
    fi
    if [ -n "$(ls -A "$tmp")" ]; then
        left+=("files: $(ls -A "$tmp")")
    fi
    git -C "$clone" status --porcelain >"$scratch/tree.after"
    if ! cmp -s "$scratch/tree.before" "$scratch/tree.after"; then
        left+=("changes to the work tree: $(diff "$scratch/tree.before" "$scratch/tree.after" || true)")
    fi
    if [ ${#left[@]} -gt 0 ]; then
        printf 'FAILED: it left %s\n' "${left[@]}" >&2
        exit 1
    fi
    echo "nothing left"
    rm -rf "$tmp"
}

# The scripts run in a fresh clone of HEAD, so that each moment comes
# whatever this tree has built already.
clone=$scratch/clone
git clone --quiet --no-local "$PWD" "$clone"

step "Scripts stopped half-way leave nothing behind"
stop_at TERM script compiling scripts/check.sh
stop_at INT group compiling bash .ci/run
stop_at INT group testing_under_qemu scripts/cross_linux.sh
stop_at TERM script testing_under_wine scripts/cross_windows.sh
stop_at TERM script making_a_root scripts/toolchains.sh
stop_at HUP group in_a_root scripts/toolchains.sh
