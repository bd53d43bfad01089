#!/bin/sh
# check_wine_removal.sh WINE_HEADLESS PROGRAM: removing a Wine prefix ends
# the programs that run in it, as a stopped test run's may still run, and
# their temporary files go with them; PROGRAM holds one until it is killed.
# It also ends a process of the prefix that its server does not know, as a
# Wine program that starts as the server ends would be.
set -eu
# The watcher of a stopped test run ends every process that names the run's
# prefix, this one with it; it has a prefix of its own.
[ -z "${WINEPREFIX+set}" ] || exec env -u WINEPREFIX sh "$0" "$@"
own=$(mktemp -d "${TMPDIR:-/tmp}/wine-removal.XXXXXX")
export TMPDIR="$own" WINEPREFIX="$own/wine-prefix"
# Stopped half-way, it removes what it made, as the tests do.
tidy() {
    sh "$1" --remove-prefix >/dev/null 2>&1 || true
    rm -f "$own"/pct*.tmp
    rmdir "$own" 2>/dev/null || true
}
trap 'tidy "$1"' EXIT
trap 'exit 130' HUP INT TERM
sh "$1" --make-prefix >/dev/null 2>&1
sh "$1" "$2" >/dev/null 2>&1 &
held=$!
sleep 600 &
unknown=$!
waited=0
until ls "$own"/pct*.tmp >/dev/null 2>&1; do
    [ "$waited" -lt 600 ] || { echo "FAILED: $2 held no temporary file in a minute"; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
done
folder=$(cat "$WINEPREFIX/wineserver")
sh "$1" --remove-prefix
for pid in $held $unknown; do
    # Killed, it is a zombie until waited for; alive, its state is another.
    state=$(sed 's/.*) \(.\).*/\1/' "/proc/$pid/stat" 2>/dev/null || true)
    if [ -n "$state" ] && [ "$state" != Z ]; then
        echo "FAILED: $(tr '\0' ' ' <"/proc/$pid/cmdline")outlived the removal of its prefix (state $state)"
        kill "$held" "$unknown" 2>/dev/null || true
        exit 1
    fi
    wait "$pid" 2>/dev/null || true
done
left=$(ls -A "$own")
[ -z "$left" ] || { echo "FAILED: left after the removal: $left"; exit 1; }
[ ! -e "/tmp/$folder" ] || { echo "FAILED: the server's folder /tmp/$folder was left"; exit 1; }
rmdir "$own"
trap - EXIT
echo "both processes ended; the temporary file, the prefix and its server's folder went"
