#!/bin/sh
# check_wine_prefix_owner.sh WINE_HEADLESS: a test run's Wine prefix is kept
# while its run lives, even where that run is in a PID namespace of its own
# (as a CI row's is), and the next run removes it once that run has been
# killed, its watcher with it. Wine is stood in for by programs that do
# nothing: what is judged here is only which prefixes a new run removes.
set -eu
# The removal of a test run's prefix ends every process that names it.
[ -z "${WINEPREFIX+set}" ] || exec env -u WINEPREFIX sh "$0" "$@"
own=$(mktemp -d "${TMPDIR:-/tmp}/wine-owner.XXXXXX")
trap 'kill -KILL "${other:-}" 2>/dev/null || true; wait; rm -rf "$own"' EXIT
trap 'exit 130' HUP INT TERM
mkdir "$own/bin"
for name in wine wineserver; do
    printf '#!/bin/sh\nexit 0\n' >"$own/bin/$name"
    chmod +x "$own/bin/$name"
done
PATH=$own/bin:$PATH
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
