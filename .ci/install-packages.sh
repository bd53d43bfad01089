#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Installs the Debian packages that a task needs; the one place where
# anything is installed. Run as root, on Debian 11 or newer; several tasks
# may be given, and all gives every one.
#   program    build and run the program
#   tests      the README's test command too
#   clang      the Clang builds, LLVM's OpenMP runtime, ThreadSanitizer's runtime
#   lint       clang-tidy, cppcheck and clang-format, for Linux and Windows
#   cross      the other Linux architectures' builds and tests
#   windows    the Windows cross build and its tests under Wine
#   packages   the release packages and their checks
#   roots      fresh Debian roots for the scripts that make them
#   lab        the laboratory
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/install-packages.sh TASK... (program tests clang lint cross windows packages roots lab, or all)"
[ $# -gt 0 ] || usage_error

# The other Linux architectures' compilers and runtimes, from the table of
# targets in cmake/toolchains/linux-cross.cmake: g++-TRIPLET and libgomp1-ARCH-cross, or
# for i386, which runs natively, its multiarch runtimes.
cross="qemu-user googletest"
while read -r arch triplet; do
    cross+=" g++-$triplet"
    if [ "$arch" = i386 ]; then
        cross+=" libgomp1:i386 libstdc++6:i386"
    else
        cross+=" libgomp1-$arch-cross"
    fi
done < <(cross_targets)

# Every package that a task uses is named, even where another package or
# the base system happens to bring it, so a new machine gets them all.
mingw_compiler="g++-mingw-w64-i686-posix binutils-mingw-w64-i686"
mingw="$mingw_compiler wine wine32:i386"
declare -A wanted=(
    [program]="build-essential cmake"
    [tests]="build-essential cmake libgtest-dev valgrind"
    # libclang-rt-dev holds ThreadSanitizer's runtime, which clang only recommends.
    [clang]="clang libomp-dev libclang-rt-dev"
    # clang-tidy reads the omp.h of LLVM's OpenMP runtime, and for the
    # Windows build the MinGW compiler's headers.
    [lint]="clang-tidy cppcheck clang-format libomp-dev googletest $mingw_compiler"
    [cross]="build-essential cmake $cross"
    [windows]="build-essential cmake googletest $mingw icoutils libxml2-utils"
    # groff-base renders the manual page.
    [packages]="build-essential cmake dpkg-dev file strip-nondeterminism lintian groff-base unzip
        $mingw reprotest diffoscope-minimal faketime sudo debootstrap git"
    # procps and util-linux list what a stopped script left.
    [roots]="debootstrap git util-linux mount procps python3"
    # gnuplot draws the pictures, which rsvg-convert renders.
    [lab]="build-essential cmake clang libomp-dev clang-tidy cppcheck clang-format
        gnuplot-nox librsvg2-bin fonts-dejavu-core python3"
)
tasks=("$@")
if [[ " ${tasks[*]} " == *" all "* ]]; then
    tasks=("${!wanted[@]}")
fi
packages=()
for task in "${tasks[@]}"; do
    [ -n "${wanted[$task]:-}" ] || usage_error
    # shellcheck disable=SC2206 # the lists are meant to split into names
    packages+=(${wanted[$task]})
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)

needs_root "apt-get"
export DEBIAN_FRONTEND=noninteractive
# Another run of this script on this machine (a CI beside this one) goes
# first: neither dpkg --add-architecture nor apt-get update waits for the
# other. The lock is this shell's alone (9<&- keeps it from apt's children,
# a daemon among them, which would hold it on).
exec 9</var/lib/dpkg
if ! flock -n 9; then
    echo "waiting for another install on this machine"
    flock 9
fi
if printf '%s\n' "${packages[@]}" | grep -q ':i386$' &&
    ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386 9<&-
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() {
    cat "$log" >&2
    echo "$0: $1 failed" >&2
    exit 1
}
# Another install on this machine (a CI beside this one) holds apt's locks
# for a while: wait for them rather than fail.
wait_for_locks=(-o DPkg::Lock::Timeout=600)
echo "updating the package lists"
apt-get "${wait_for_locks[@]}" update -q >"$log" 2>&1 9<&- || fail "apt-get update"
# apt-get's own account of how far it is (its status lines, on descriptor 3),
# a line at each quarter of the download and of the install.
echo "installing ${#packages[@]} packages and what they need"
if ! apt-get "${wait_for_locks[@]}" -o APT::Status-Fd=3 install -y -q --no-install-recommends \
    "${packages[@]}" \
    3>&1 >"$log" 2>&1 9<&- | awk -F: '
        $1 == "dlstatus" && int($3 / 25) > d { d = int($3 / 25); print "  downloaded " 25 * d "%"; fflush() }
        $1 == "pmstatus" && int($3 / 25) > i { i = int($3 / 25); print "  installed " 25 * i "%"; fflush() }'; then
    fail "installing ${packages[*]}"
fi
echo "installed: ${packages[*]}"
