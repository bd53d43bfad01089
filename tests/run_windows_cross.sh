#!/usr/bin/env bash
# Cross-builds the 32-bit Windows console program with MinGW-w64 and runs its
# tests under Wine. Installs what it needs first when run as root (CI);
# otherwise expects g++-mingw-w64-i686-posix and wine32 to be there.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture i386
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends \
        cmake ninja-build g++-mingw-w64-i686-posix binutils-mingw-w64-i686 \
        googletest clang-tidy wine wine32:i386 >/dev/null
fi

cmake --workflow --preset mingw

echo "== clang-tidy on the Windows-only sources, with the cross build's flags"
# clang finds MinGW's C headers by the compiler's name, but not its C++ ones.
cxx_headers=$(dirname "$(i686-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++
git ls-files '*_windows.cpp' |
    xargs clang-tidy --quiet -p build/mingw \
        --extra-arg="-isystem$cxx_headers" --extra-arg="-isystem$cxx_headers/i686-w64-mingw32"
echo "clang-tidy: clean"

image=build/mingw/parity_count.exe
echo "== $image"
i686-w64-mingw32-objdump -p "$image" | grep -E 'file format|Subsystem|DLL Name'
i686-w64-mingw32-windres -J coff -O rc -i "$image"
