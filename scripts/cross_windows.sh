#!/usr/bin/env bash
# Cross-builds the 32-bit Windows console program with MinGW-w64, runs its
# tests under Wine, lints the Windows-only sources with the cross build's
# flags, and shows the image's imports and manifest.
source "$(dirname "$0")/common.sh"

need i686-w64-mingw32-g++-posix g++-mingw-w64-i686-posix
need wine "wine and wine32:i386"
need clang-tidy clang-tidy
need cppcheck cppcheck

step "Cross build and tests under Wine"
tested_workflow mingw

step "clang-tidy and cppcheck on the cross-built sources, with the cross build's flags"
cmake --preset mingw -B build/lint-mingw -DPARITY_COUNT_LINT=ON
cmake --build build/lint-mingw
echo "lint: clean"

image=build/mingw/parity_count.exe
step "$image"
i686-w64-mingw32-objdump -p "$image" | grep -E 'file format|Subsystem|DLL Name'
i686-w64-mingw32-windres -J coff -O rc -i "$image"
