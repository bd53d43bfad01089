#!/bin/sh
# check_wine_by_hand.sh WINE_HEADLESS: run by hand, the launcher ends with
# its program's status as soon as that program ends, even while the prefix's
# server serves another of the user's Wine programs. Wine is stood in for: a
# program that exits 3, and a server that notes being waited for, which
# would last as long as that other program.
set -eu
# The removal of a test run's prefix ends every process that names it.
[ -z "${WINEPREFIX+set}" ] || exec env -u WINEPREFIX sh "$0" "$@"
own=$(mktemp -d "${TMPDIR:-/tmp}/wine-by-hand.XXXXXX")
trap 'rm -rf "$own"' EXIT
trap 'exit 130' HUP INT TERM
mkdir "$own/bin"
printf '#!/bin/sh\nexit 3\n' >"$own/bin/wine"
printf '#!/bin/sh\n[ "${1:-}" != --wait ] || : >"%s/waited"\n' "$own" >"$own/bin/wineserver"
chmod +x "$own/bin/wine" "$own/bin/wineserver"
status=0
PATH=$own/bin:$PATH WINEPREFIX=$own/prefix sh "$1" program.exe || status=$?
[ "$status" -eq 3 ] || { echo "FAILED: the launcher exited $status where its program exited 3"; exit 1; }
[ ! -e "$own/waited" ] ||
    { echo "FAILED: the launcher waited for the prefix's server, and so for the user's other programs"; exit 1; }
echo "the launcher ended with its program, exit 3, and waited for no other"
