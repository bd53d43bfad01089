#!/bin/sh
# check_wine_launcher.sh WINE_HEADLESS prefixes|by-hand: the launcher's own
# choices, with Wine stood in for by programs of this script's:
#   prefixes  a test run's Wine prefix is kept while its run lives, even
#             where that run is in a PID namespace of its own (as a CI row's
#             is), and the next run removes it once that run has been
#             killed, its watcher with it; the stand-ins do nothing;
#   by-hand   run by hand, the launcher ends with its program's status as
#             soon as that program ends, even while the prefix's server
#             serves another of the user's Wine programs; the stand-in
#             program exits 3, and the server notes being waited for, which
#             would last as long as that other program.
set -eu
case ${2:-} in
prefixes | by-hand) ;;
*) echo "usage: $0 WINE_HEADLESS prefixes|by-hand" >&2; exit 2 ;;
esac
# The removal of a test run's prefix ends every process that names it.
[ -z "${WINEPREFIX+set}" ] || exec env -u WINEPREFIX sh "$0" "$@"
own=$(mktemp -d "${TMPDIR:-/tmp}/wine-launcher.XXXXXX")
trap 'kill -KILL "${other:-}" 2>/dev/null || true; wait; rm -rf "$own"' EXIT
trap 'exit 130' HUP INT TERM
mkdir "$own/bin"
# stand_in NAME LINE: a program NAME that runs the shell's LINE.
stand_in() {
    printf '#!/bin/sh\n%s\n' "$2" >"$own/bin/$1"
    chmod +x "$own/bin/$1"
}
PATH=$own/bin:$PATH

if [ "$2" = by-hand ]; then
    stand_in wine 'exit 3'
    stand_in wineserver "[ \"\${1:-}\" != --wait ] || : >\"$own/waited\""
    status=0
    WINEPREFIX=$own/prefix sh "$1" program.exe || status=$?
    [ "$status" -eq 3 ] || { echo "FAILED: the launcher exited $status where its program exited 3"; exit 1; }
    [ ! -e "$own/waited" ] ||
        { echo "FAILED: the launcher waited for the prefix's server, and so for the user's other programs"; exit 1; }
    echo "the launcher ended with its program, exit 3, and waited for no other"
    exit 0
fi

stand_in wine 'exit 0'
stand_in wineserver 'exit 0'
# Root makes the namespace itself; another user, in a user namespace, which
# a chroot or a machine's settings may refuse.
namespace="unshare --pid --mount-proc --fork --kill-child"
[ "$(id -u)" -eq 0 ] || namespace="unshare --user --map-root-user --pid --mount-proc --fork --kill-child"
if ! $namespace true 2>/dev/null; then
    echo "not run: this machine gives this user no PID namespace (in a chroot, or with user namespaces off)"
    exit 77
fi

# The other run: its prefix made in a namespace of its own, where it lives on.
# shellcheck disable=SC2016 # expanded by the other run's shell
WINEPREFIX=$own/wine-prefix.other $namespace sh -c \
    'sh "$0" --make-prefix && mkdir "$WINEPREFIX" && exec sleep 600' "$1" &
other=$!
waited=0
until [ -d "$own/wine-prefix.other" ]; do
    [ "$waited" -lt 600 ] || { echo "FAILED: the other run made no prefix in a minute"; exit 1; }
    sleep 0.1
    waited=$((waited + 1))
done

WINEPREFIX=$own/wine-prefix.first sh "$1" --make-prefix
[ -d "$own/wine-prefix.other" ] && [ -e "$own/wine-prefix.other.owner" ] ||
    { echo "FAILED: a new run removed the prefix of a live run in another PID namespace"; exit 1; }
kill -0 "$other" || { echo "FAILED: a new run ended a live run in another PID namespace"; exit 1; }

# Killed, the other run takes its watcher along with its namespace.
kill -KILL "$other"
wait "$other" 2>/dev/null || true
WINEPREFIX=$own/wine-prefix.second sh "$1" --make-prefix
[ ! -e "$own/wine-prefix.other" ] && [ ! -e "$own/wine-prefix.other.owner" ] ||
    { echo "FAILED: a new run left the prefix of a killed run"; exit 1; }
for run in first second; do
    WINEPREFIX=$own/wine-prefix.$run sh "$1" --remove-prefix
done
echo "a live run's prefix in another PID namespace kept; a killed run's removed by the next"
