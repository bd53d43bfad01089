#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Kills a script with SIGKILL half-way through making a Debian root, once as
# started by hand and once as a CI row (.ci/row starts each in a namespace of
# its own), and finds no process and no mount of it left: the kernel ends
# them with the namespace in which they run (scripts/lib.sh, in_namespace).
# What may stay is the scratch folder in TMPDIR, which this removes. Then
# stops the Windows tests under Wine with Ctrl-C, as their prefix is made and
# as a test program runs, and finds no Wine process or prefix of theirs
# left (scripts/wine-headless.sh); as a row, one with a /tmp of its own, it
# fails too for any Wine server's folder left there. Needs root.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/stop_check.sh"
no_arguments "$@"
needs_root "the script that it stops makes a Debian root"
make_scratch

# mounts_under FOLDER: the mounts below FOLDER that this process sees.
mounts_under() { findmnt -rn -o TARGET | grep -F "$1/"; }

# kill_while_making_a_root HOW COMMAND...: starts COMMAND in a session of its
# own with a TMPDIR of its own, waits until its debootstrap has mounted
# something in the root that it makes, kills COMMAND (and only it) with
# SIGKILL, and checks what is left: no process of the session (procps'
# pgrep), no process in debootstrap's PID namespace (util-linux's lsns, which
# lists a namespace while a process is in it), and no mount (findmnt).
kill_while_making_a_root() {
    local how=$1 tmp=$scratch/tmp-$1 pid debootstrap="" namespace waited=0 left found
    shift
    mkdir "$tmp"
    step "SIGKILL to $* ($how) while debootstrap makes its root"
    TMPDIR=$tmp setsid "$@" >"$scratch/$how.log" 2>&1 &
    pid=$!
    until [ -n "$debootstrap" ] && grep -qF " $tmp/" "/proc/$debootstrap/mountinfo" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null ||
            { cat "$scratch/$how.log"; echo "FAILED: it ended before it made a root" >&2; exit 1; }
        [ "$waited" -lt 600 ] || { echo "FAILED: no debootstrap mounted anything in 300 s" >&2; exit 1; }
        sleep 0.5
        waited=$((waited + 1))
        # debootstrap itself, in the namespace that the script made for it,
        # not the unshare that started it there.
        debootstrap=""
        for found in $(pgrep -s "$pid" -f 'debootstrap --variant' || true); do
            [ "$(readlink "/proc/$found/ns/pid")" = "$(readlink /proc/self/ns/pid)" ] ||
                { debootstrap=$found; break; }
        done
    done
    namespace=$(readlink "/proc/$debootstrap/ns/pid" | tr -dc 0-9)
    echo "debootstrap (pid $debootstrap) has mounted in its root: $(grep -F " $tmp/" \
        "/proc/$debootstrap/mountinfo" | awk '{ print $5 }' | head -n 3 | tr '\n' ' ')"
    echo "its namespace holds $(lsns -n -t pid -o NPROCS,NS | awk -v ns="$namespace" '$2 == ns { print $1 }')" \
        "processes, and the script's session $(pgrep -c -s "$pid") in all; SIGKILL to pid $pid"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    # The kernel ends a namespace's processes as they get their SIGKILL (one
    # in the middle of a write to a busy disk may take a few seconds), and a
    # process that watches for its script's end sees it within a second:
    # twenty seconds on, a process left is one that nothing ended, as a
    # namespace whose init outlives its unshare would leave it.
    waited=0
    while left=$(pgrep -s "$pid"; lsns -n -t pid -o NS,PID | awk -v ns="$namespace" '$1 == ns { print $2 }') &&
        [ -n "$left" ] && [ "$waited" -lt 40 ]; do
        sleep 0.5
        waited=$((waited + 1))
    done
    if [ -n "$left" ]; then
        ps -o pid=,stat=,args= -p "$(echo $left | tr ' ' ,)" >&2 || true
        echo "FAILED: processes of it outlived it" >&2
        exit 1
    fi
    if mounts_under "$tmp" >&2; then
        echo "FAILED: mounts in its root outlived it" >&2
        exit 1
    fi
    echo "after $((waited / 2)) s, no process and no mount left; its scratch folder, as SIGKILL leaves it: $(ls "$tmp")"
    rm -rf --one-file-system "$tmp"
}

# The check for mounts left sees one where one is: a mount below the scratch
# folder, made in a namespace of its own, which takes it along as it ends.
mkdir "$scratch/control"
# shellcheck disable=SC2016 # expanded by the namespace's shell
in_namespace bash -c 'eval "$1" && mount -t tmpfs control "$2/control" && mounts_under "$2"' control \
    "$(declare -f mounts_under)" "$scratch" >"$scratch/control.seen" || true
grep -q . "$scratch/control.seen" ||
    { echo "FAILED: the check for mounts left sees none where one is" >&2; exit 1; }
rmdir "$scratch/control"

kill_while_making_a_root by-hand .ci/debian_root.sh bullseye run
kill_while_making_a_root as-a-row "${namespace[@]}" bash -c '.ci/debian_root.sh bullseye run'

# wine_of PREFIX: the live processes that run in the Wine prefix PREFIX, told
# by their environment (ps e), each with its command line.
wine_of() {
    ps -e e -ww -o pid=,stat=,args= | awk -v prefix="WINEPREFIX=$1" \
        '$2 !~ /^Z/ { for (i = 3; i <= NF; i++) if ($i == prefix) { print; next } }'
}

# interrupt_the_windows_tests MOMENT: starts the Windows tests, sends their
# process group SIGINT, as a terminal's Ctrl-C does, at MOMENT (as-made:
# while their Wine prefix is made, and then a run at once; in-a-test: while
# a test program runs), and checks what is left a minute on.
interrupt_the_windows_tests() {
    local moment=$1 pid session prefix="" waited=0 left rest before
    local tmp=$scratch/tmp-$moment
    mkdir "$tmp"
    step "Ctrl-C to the Windows tests under Wine ($moment)"
    before=$(ls build/lint-mingw/tests/)
    TMPDIR=$tmp setsid ctest --preset lint-mingw >"$scratch/ctest-$moment.log" 2>&1 &
    pid=$!
    session=$pid
    until [ -n "$prefix" ] && case $moment in
        as-made) true ;;
        *) wine_of "$prefix" | grep -q '_test\.exe' ;;
        esac; do
        kill -0 "$pid" 2>/dev/null ||
            { cat "$scratch/ctest-$moment.log"; echo "FAILED: the tests ended before the moment" >&2; exit 1; }
        [ "$waited" -lt 600 ] || { echo "FAILED: no moment to stop them in 300 s" >&2; exit 1; }
        sleep 0.5
        waited=$((waited + 1))
        # This run's prefix, the one that it names as its own.
        for owner in build/lint-mingw/tests/wine-prefix.*.owner; do
            [ -e "$owner" ] && ! grep -qxF "${owner##*/}" <<<"$before" || continue
            prefix=$top/${owner%.owner}
        done
    done
    echo "Wine runs $(wine_of "$prefix" | wc -l) processes in ${prefix##*/}; SIGINT to the tests"
    kill -INT -- "-$pid"
    wait "$pid" 2>/dev/null || true
    if [ "$moment" = as-made ]; then
        # A user's next try, at once: it removes what the stopped run left,
        # whose Wine may still be making the prefix. One test, with the
        # prefix's fixtures, proves that.
        TMPDIR=$tmp ctest --preset lint-mingw -R '^observer_test$' >"$scratch/ctest-next.log" 2>&1 ||
            { cat "$scratch/ctest-next.log"; echo "FAILED: the run right after a stopped one failed" >&2; exit 1; }
        echo "the run right after it passed"
    fi
    # The watcher sees the run gone within a second, Wine's processes end as
    # its server tells them to, and a test tidies up on its way out: nothing
    # of the run's outlives that.
    waited=0
    while left=$(wine_of "$prefix") && rest=$(ps -o pid= -s "$session"; ls -A "$tmp") &&
        { [ -n "$left$rest" ] || [ -e "$prefix" ]; } && [ "$waited" -lt 120 ]; do
        sleep 0.5
        waited=$((waited + 1))
    done
    [ -z "$left" ] || cut -c 1-200 <<<"$left" >&2
    [ -z "$left" ] || { echo "FAILED: Wine's processes outlived the tests" >&2; exit 1; }
    [ -z "$rest" ] || { echo "FAILED: processes or files in TMPDIR of the stopped run outlived it: $(tr "\n" " " <<<"$rest")" >&2; exit 1; }
    rmdir "$tmp"
    [ ! -e "$prefix" ] && [ ! -e "$prefix.owner" ] ||
        { echo "FAILED: the Wine prefix ${prefix##*/} outlived the tests" >&2; exit 1; }
    echo "after $((waited / 2)) s, no Wine process or prefix of theirs left"
}

wine_runs || exit 0
# CI's Windows row has built them; by hand, this builds them first.
step "The Windows tests, built"
quietly cmake --preset lint-mingw
quietly cmake --build --preset lint-mingw
for moment in as-made in-a-test; do
    interrupt_the_windows_tests "$moment"
done
