#!/bin/sh
# Runs a Windows program under Wine the way the tests and the package checks
# run it, in the prefix that WINEPREFIX names: with no display, none of
# Wine's debugging chatter, and no offer to install Mono or Gecko. The one
# place that says how Wine runs here: the MinGW toolchain file makes it the
# emulator of the cross build, and scripts/packages.sh runs the zip's exe
# through it.
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG WINEDLLOVERRIDES
unset DISPLAY
exec wine "$@"
