#!/bin/sh
# Runs a Windows program under Wine the way the tests and the package checks
# run it, in the prefix that WINEPREFIX names: with no display, no Wayland
# driver (which asks for XDG_RUNTIME_DIR, and says so where none is set),
# none of Wine's debugging chatter, and no offer to install Mono or Gecko.
#   wine-headless.sh PROGRAM [ARG...]   runs PROGRAM
#   wine-headless.sh --make-prefix      makes the prefix for the run of the
#                                       process that started this one (ctest)
#   wine-headless.sh --remove-prefix    stops its Wine and removes it
#   wine-headless.sh --watch PID START  removes it once that run has gone,
#                                       holding its owner file's lock till then
#
# Debian 13's Wine 10 aborts whenever TMPDIR is set (its wineserver frees the
# string that getenv returned as it makes its socket's folder), so Wine runs
# without it. Its Windows programs take their temporary folder from the
# prefix instead (TEMP and TMP), which --make-prefix points at TMPDIR's.
# Debian's wineserver keeps its socket in a folder /tmp/wine-XXXXXX that it
# names in the prefix's file wineserver, and leaves behind; a test run's
# goes with its prefix.
set -eu
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winewayland.drv=d"
export WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY WAYLAND_DISPLAY
temporary=${TMPDIR:-}
unset TMPDIR
server=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# started PID: when a live process started, which tells it from a later one
# that got its pid; nothing when none runs.
started() {
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    echo "${stat##*) }" | cut -d' ' -f20
}

# server_folder PREFIX: the folder of the prefix's server in /tmp, if any.
server_folder() {
    name=$(cat "$1/wineserver" 2>/dev/null || true)
    case $name in wine-??????) echo "/tmp/$name" ;; esac
}

# processes_of PREFIX: the processes that run in the prefix, this script
# (and the subshell that runs this) aside.
processes_of() {
    read -r self _ </proc/self/stat
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] || [ "$pid" = "$self" ] ||
            ! grep -qzxF "WINEPREFIX=$1" "$environ" 2>/dev/null || echo "$pid"
    done
}

# remove PREFIX: ends every process of the prefix and removes it, with its
# server's folder. The server first ends its programs itself, and deletes
# the files that they opened to go when closed (the Windows tests'
# temporary files); then SIGKILL to any process left: a Wine program that
# outlives the server starts another, which would make a folder in /tmp for
# a prefix that is gone.
remove() {
    folder=$(server_folder "$1")
    WINEPREFIX=$1 "$server" -k 2>/dev/null || true
    rounds=0
    while pids=$(processes_of "$1") && [ -n "$pids" ] && [ "$rounds" -lt 100 ]; do
        # shellcheck disable=SC2086 # a list of numbers
        kill -KILL $pids 2>/dev/null || true
        sleep 0.1
        rounds=$((rounds + 1))
    done
    # A server started late names its own folder.
    folder="$folder $(server_folder "$1")"
    rm -rf "$1"
    rm -f "$1.owner"
    for name in $folder; do
        rm -rf "$name"
    done
}

case ${1:-} in
--make-prefix)
    # Each run's watcher holds a lock on its prefix's owner file for as long
    # as it lives: a prefix whose lock nobody holds was left by a run stopped
    # half-way. A lock, unlike a process id, means the same in every PID
    # namespace, so a run in another one keeps its prefix.
    for owner in "${WINEPREFIX%/*}"/wine-prefix.*.owner; do
        [ -e "$owner" ] || continue
        if flock --nonblock 9 2>/dev/null; then
            remove "${owner%.owner}"
        fi 9<"$owner"
    done
    run=$PPID
    # Locked before it is named as an owner file, so that no other run sees
    # it unheld. The watcher, in a session of its own that no Ctrl-C
    # reaches, inherits the lock, and removes the prefix with its Wine once
    # the run has gone, if its last test did not: started first, so that a
    # stop while the prefix is made is seen too.
    : >"$WINEPREFIX.owner.new"
    exec 9<"$WINEPREFIX.owner.new"
    flock 9
    mv "$WINEPREFIX.owner.new" "$WINEPREFIX.owner"
    setsid -f "$0" --watch "$run" "$(started "$run")" </dev/null >/dev/null 2>&1
    exec 9<&-
    wine wineboot --init
    if [ -n "$temporary" ]; then
        # Wine shows the host's root directory as drive Z:.
        folder="Z:$(printf '%s' "$temporary" | tr / '\\')"
        for name in TEMP TMP; do
            wine reg add 'HKCU\Environment' /v "$name" /t REG_SZ /d "$folder" /f >/dev/null
        done
    fi
    ;;
--remove-prefix)
    remove "$WINEPREFIX"
    ;;
--watch)
    while [ "$(started "$2")" = "$3" ]; do
        sleep 1
    done
    [ ! -e "$WINEPREFIX.owner" ] || remove "$WINEPREFIX"
    ;;
"" | -*)
    echo "usage: $0 PROGRAM [ARG...] | --make-prefix | --remove-prefix | --watch PID START" >&2
    exit 2
    ;;
*)
    # Its own program only: others of the prefix's may run on for long.
    exec wine "$@"
    ;;
esac
