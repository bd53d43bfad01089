#!/usr/bin/env bash
# Proves that a script stopped at any moment leaves nothing behind. Starts
# the long scripts one at a time, each as a run of its own started as from a
# terminal, stops each at a chosen moment the way a user would (Ctrl-C to
# its process group, SIGTERM to it, the SIGHUP of a closed terminal to its
# group, SIGKILL to it alone), waits until it has ended, and then finds no
# process, mount or file of its run, and the work tree as it was. First it
# shows that it finds each kind of leftover, on leftovers planted for it.
# Needs root (the roots) and what the scripts stopped need.
source "$(dirname "$0")/common.sh"
source scripts/roots.sh

own_namespace=$(readlink /proc/self/ns/pid)

# run_processes: the processes of the run being stopped, into the array
# run_pids: those in another PID namespace than this script's (the run's
# own, and those nested in it); this script starts no other.
run_processes() {
    run_pids=()
    local dir namespace
    for dir in /proc/[0-9]*; do
        namespace=$(readlink "$dir/ns/pid" 2>/dev/null) || continue
        [ "$namespace" = "$own_namespace" ] || run_pids+=("${dir#/proc/}")
    done
}

# has_process WHAT PATTERN: whether one of run_pids has WHAT (exe, root: the
# link's target; cmdline: its words) matching PATTERN.
has_process() {
    local pid value
    for pid in "${run_pids[@]}"; do
        if [ "$1" = cmdline ]; then
            value=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || continue
        else
            value=$(readlink "/proc/$pid/$1" 2>/dev/null) || continue
        fi
        # shellcheck disable=SC2053 # the pattern is meant to match
        [[ $value == $2 ]] && return 0
    done
    return 1
}

# Moments, each a test that succeeds once it has come for run_pids.
compiling() { has_process exe '*/cc1plus' || has_process exe '*/clang-[0-9]*'; }
testing_under_qemu() { has_process exe '*/qemu-*'; }
testing_under_wine() { has_process exe '*/wineserver*'; }
making_a_root() { has_process cmdline '*debootstrap*'; }
# A command that the project itself runs in a root (scripts/roots.sh names
# the bash that runs it).
in_a_root() {
    local pid
    for pid in "${run_pids[@]}"; do
        [[ $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") == *' parity_count_in_root ' ]] &&
            [ "$(readlink "/proc/$pid/root" 2>/dev/null)" != / ] && return 0
    done
    return 1
}
holding_its_strays() { has_process cmdline 'sleep 600 *' && has_process cmdline 'sleep 601 *'; }

# left_over DIR [STAMP...]: a line for each thing that a run which kept its
# files in DIR left: processes in another PID namespace than this script's,
# or still of the STAMPs (scripts/common.sh's stamp_of); mounts in DIR or in
# the clone, in this script's mount namespace; files in DIR.
left_over() {
    local dir=$1 stamp pid
    shift
    run_processes
    [ ${#run_pids[@]} -eq 0 ] || echo "processes of its namespace: ${run_pids[*]}"
    for stamp in "$@"; do
        pid=${stamp#*.}
        pid=${pid%%.*}
        [ "$(stamp_of "$pid" || true)" != "$stamp" ] || echo "its process $pid"
    done
    grep -F -e "$dir" -e "$clone" /proc/self/mountinfo | sed 's/^/mount: /' || true
    [ -z "$(ls -A "$dir")" ] || echo "files: $(ls -A "$dir" | tr '\n' ' ')"
}

# Two scripts for the clone: one that starts a run and ends, and one whose
# run leaves strays, a process without the run's environment and one in a
# session of its own.
printf 'source scripts/common.sh\n' >"$scratch/starts_a_run.sh"
cat >"$scratch/leaves_strays.sh" <<'SCRIPT'
source scripts/common.sh
env -i sleep 600 &
setsid sleep 601 &
sleep 602
SCRIPT

# stop_at SIGNAL WHOM MOMENT SCRIPT...: runs SCRIPT as a run of its own, as
# a user would start it from a terminal: a session of its own, and every
# signal at its default whatever this run inherited (under nohup SIGHUP comes
# ignored, and a shell cannot trap a signal that was ignored as it started).
# Once MOMENT has come, sends SIGNAL to WHOM (group or script), waits until
# the script has ended, and checks what its run left. After SIGKILL, which
# no script can act on, the run's directory may stay; the next run must
# remove it.
stop_at() {
    local signal=$1 whom=$2 moment=$3
    shift 3
    local tmp=$scratch/tmp
    mkdir -p "$tmp"
    git -C "$clone" status --porcelain >"$scratch/tree.before"
    printf -- '--- %s, stopped by SIG%s to its %s while %s\n' "$*" "$signal" "$whom" "${moment//_/ }"
    (cd "$clone" && exec env -u PARITY_COUNT_RUN_DIR --default-signal TMPDIR="$tmp" setsid "$@") \
        >"$scratch/stopped.log" 2>&1 &
    local pid=$!
    until run_processes && "$moment"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$scratch/stopped.log"
            echo "FAILED: $* ended before the moment came" >&2
            exit 1
        fi
        sleep 0.2
    done
    # The run's processes in this namespace: the script, and the one that
    # holds the run's namespace.
    local stamps=() child
    stamps+=("$(stamp_of "$pid")")
    for child in $(cat "/proc/$pid/task/$pid/children" 2>/dev/null || true); do
        stamps+=("$(stamp_of "$child" || true)")
    done
    local target=$pid
    [ "$whom" = script ] || target=-$pid
    kill -"$signal" -- "$target"
    # Not a guess at how long a stop takes: a stop is proven by what it leaves.
    # This only keeps a script that does not stop from holding CI for ever.
    local waited=0
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$waited" -ge 3000 ]; then
            echo "FAILED: $* went on for five minutes after SIG$signal" >&2
            exit 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    local status=0
    { wait "$pid"; } 2>/dev/null || status=$?
    echo "it ended with status $status after $((waited / 10)).$((waited % 10)) s"
    if [ "$signal" = KILL ]; then
        # The kernel has ended the run's namespace with it; its directory,
        # which only the script could have removed, goes with the next run.
        (cd "$clone" && exec env -u PARITY_COUNT_RUN_DIR TMPDIR="$tmp" bash scripts/starts_a_run.sh) \
            >>"$scratch/stopped.log" 2>&1
    fi
    left_over "$tmp" "${stamps[@]}" >"$scratch/left"
    git -C "$clone" status --porcelain >"$scratch/tree.after"
    if ! cmp -s "$scratch/tree.before" "$scratch/tree.after"; then
        echo "changes to the work tree: $(diff "$scratch/tree.before" "$scratch/tree.after" || true)" \
            >>"$scratch/left"
    fi
    if [ -s "$scratch/left" ]; then
        cat "$scratch/stopped.log"
        sed 's/^/FAILED: it left /' "$scratch/left" >&2
        exit 1
    fi
    echo "nothing left"
    rm -rf "$tmp"
}

# The scripts run in a fresh clone of HEAD, so that each moment comes
# whatever this tree has built already.
clone=$scratch/clone
git clone --quiet --no-local "$PWD" "$clone"
cp "$scratch/starts_a_run.sh" "$scratch/leaves_strays.sh" "$clone/scripts/"

step "The check finds what a run leaves: a process, a mount and a file planted for it"
planted=$scratch/planted
mkdir -p "$planted/mount"
setsid unshare --pid --fork --kill-child sleep 600 &
stray=$!
until run_processes && [ ${#run_pids[@]} -gt 0 ]; do sleep 0.1; done
mount -t tmpfs planted "$planted/mount"
touch "$planted/file"
left_over "$planted" | tee "$scratch/left"
kill -KILL "$stray"
{ wait "$stray"; } 2>/dev/null || true
umount "$planted/mount"
for kind in 'processes of its namespace' 'mount: ' 'files: '; do
    grep -q "^$kind" "$scratch/left" ||
        { echo "FAILED: the check did not find the planted ${kind%%:*}" >&2; exit 1; }
done
until run_processes && [ ${#run_pids[@]} -eq 0 ]; do sleep 0.1; done
echo "found each of them"

step "Scripts stopped half-way leave nothing behind"
stop_at TERM script holding_its_strays bash scripts/leaves_strays.sh
stop_at KILL script holding_its_strays bash scripts/leaves_strays.sh
stop_at TERM script compiling scripts/check.sh
stop_at INT group compiling bash .ci/run
stop_at INT group testing_under_qemu scripts/cross_linux.sh
stop_at TERM script testing_under_wine scripts/cross_windows.sh
stop_at TERM script making_a_root scripts/toolchains.sh
stop_at HUP group in_a_root scripts/toolchains.sh
stop_at KILL script in_a_root scripts/toolchains.sh
