#!/bin/sh
# Runs a Windows program under Wine the way the tests and the package checks
# run it, in the prefix that WINEPREFIX names: with no display, none of
# Wine's debugging chatter, and no offer to install Mono or Gecko. The one
# place that says how Wine runs here: the MinGW toolchain file makes it the
# emulator of the cross build, and scripts/packages.sh runs the zip's exe
# through it.
#   wine-headless.sh PROGRAM [ARG...]   runs PROGRAM
#   wine-headless.sh --make-prefix      makes the prefix
#   wine-headless.sh --remove-prefix    stops its server and removes it
#
# Debian's Wine 10 aborts whenever TMPDIR is set (its wineserver frees the
# string that getenv returned as it makes its socket's folder), so Wine runs
# without it and keeps that folder in /tmp. Its Windows programs take their
# temporary folder from the prefix instead (TEMP and TMP), which
# --make-prefix points at TMPDIR's folder.
set -eu
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY
temporary=${TMPDIR:-}
unset TMPDIR

case ${1:-} in
--make-prefix)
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
    server=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    # --kill fails when the server has already gone; --wait then returns at once.
    "$server" --kill 2>/dev/null || true
    "$server" --wait
    rm -rf "${WINEPREFIX:?}"
    ;;
*)
    exec wine "$@"
    ;;
esac
