#!/usr/bin/env bash
# Builds the two release packages and proves them: the Debian package's
# control fields and contents, lintian, and its program run from a scratch
# directory; the Windows zip's contents and its exe run under Wine.
source "$(dirname "$0")/common.sh"

need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need lintian lintian
need unzip unzip
need i686-w64-mingw32-g++-posix g++-mingw-w64-i686-posix
need wine "wine and wine32:i386"

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
deb=build/release/packages/parity-count_${version}_$(dpkg --print-architecture).deb
zip=build/release-win32/packages/parity_count-${version}-win32.zip

# Runs a packaged program and checks that it printed exactly the line
# (ending as given) and exited 0.
check_run() {
    local ending=$1
    shift
    local status=0
    "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
    printf '%s%b' "$expected" "$ending" >"$scratch/want"
    if [ "$status" -ne 0 ] || ! cmp -s "$scratch/out" "$scratch/want" || [ -s "$scratch/err" ]; then
        echo "FAILED: $* exited $status, printed:" >&2
        od -c "$scratch/out" >&2
        cat "$scratch/err" >&2
        exit 1
    fi
    echo "$*: printed the line, exit 0"
}

step "The Debian package"
rm -rf build/release/packages
quietly cmake --workflow --preset release
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

step "lintian $deb"
status=0
lintian --fail-on error "$deb" >"$scratch/lintian" 2>&1 || status=$?
# It says so when it runs as root; that is not about the package.
grep -v 'running with root privileges' "$scratch/lintian" || true
[ "$status" -eq 0 ] || { echo "FAILED: lintian found an error" >&2; exit 1; }
echo "lintian: no error"

step "The program, unpacked from the package"
dpkg-deb --extract "$deb" "$scratch/deb"
check_run '\n' "$scratch/deb/usr/bin/parity_count"

step "The Windows zip"
rm -rf build/release-win32/packages
quietly cmake --workflow --preset release-win32
unzip -l "$zip"
unzip -q "$zip" -d "$scratch/zip"
export WINEPREFIX="$scratch/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
quietly wineboot --init
check_run '\r\n' wine "$scratch/zip/parity_count-${version}-win32/parity_count.exe"
wineserver --kill 2>/dev/null || true
wineserver --wait
