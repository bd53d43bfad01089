#!/bin/sh
# check_wine_removal.sh WINE_HEADLESS: removing a prefix ends every process
# that runs in it, as a Wine program left by a stopped run would, before the
# prefix goes: one left would start a server of its own for a prefix gone.
set -eu
prefix=$(mktemp -d "${TMPDIR:-/tmp}/wine-prefix.XXXXXX")
WINEPREFIX=$prefix sleep 600 &
left=$!
WINEPREFIX=$prefix sh "$1" --remove-prefix
# Killed, it is a zombie until waited for; alive, its state is another.
state=$(sed 's/.*) \(.\).*/\1/' "/proc/$left/stat" 2>/dev/null || true)
if [ -n "$state" ] && [ "$state" != Z ]; then
    kill "$left"
    echo "FAILED: a process of the prefix outlived its removal (state $state)"
    exit 1
fi
wait "$left" 2>/dev/null || true
[ ! -e "$prefix" ] || { echo "FAILED: the prefix outlived its removal"; exit 1; }
echo "the prefix's process ended, and the prefix went"
