#!/usr/bin/env bash
# Installs the Debian packages that a task needs; the one place where
# anything is installed. Run as root, on Debian 11 or newer.
#   .ci/install-packages.sh program   build and run the program
#   .ci/install-packages.sh tests     the README's test command too
#   .ci/install-packages.sh clang     the Clang builds (LLVM's OpenMP runtime)
#   .ci/install-packages.sh cross     the other Linux architectures' builds and tests
#   .ci/install-packages.sh checks    the scripts in scripts/ besides the above
#   .ci/install-packages.sh all       everything that .ci/run does
# Several may be given.
set -euo pipefail

# The other Linux architectures' compilers and runtimes, from the table of
# targets in cmake/linux-cross.cmake: g++-TRIPLET and libgomp1-ARCH-cross, or
# for i386, which runs natively, its multiarch runtimes.
cross="qemu-user"
while read -r arch triplet; do
    cross+=" g++-$triplet"
    if [ "$arch" = i386 ]; then
        cross+=" libgomp1:i386 libstdc++6:i386"
    else
        cross+=" libgomp1-$arch-cross"
    fi
done < <(sed -n 's/^cross_target(\([a-z0-9]*\) *\([a-z0-9_-]*\) .*/\1 \2/p' \
    "$(dirname "$0")/../cmake/linux-cross.cmake")

# Every package that a task uses is named, even where another package or
# the base system happens to bring it, so a new machine gets them all.
declare -A wanted=(
    [program]="build-essential cmake"
    [tests]="build-essential cmake libgtest-dev"
    [clang]="clang libomp-dev"
    [cross]="build-essential cmake googletest $cross"
    # The checks, benchmarks, packages and cross builds besides the above.
    # libclang-rt-dev holds ThreadSanitizer's runtime, which clang only
    # recommends; groff-base renders the manual page; gnuplot draws the
    # benchmarks' pictures, which rsvg-convert renders.
    [checks]="clang libomp-dev libclang-rt-dev clang-format clang-tidy cppcheck
        valgrind binutils coreutils diffutils findutils gzip tar util-linux mount git
        g++-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest wine wine32:i386 icoutils
        libxml2-utils
        dpkg-dev file strip-nondeterminism lintian groff-base unzip debootstrap gnuplot-nox
        librsvg2-bin fonts-dejavu-core reprotest diffoscope-minimal faketime sudo locales-all"
)
tasks=("$@")
if [ ${#tasks[@]} -eq 0 ] || [[ " ${tasks[*]} " == *" all "* ]]; then
    tasks=(program tests clang cross checks)
fi
packages=()
for task in "${tasks[@]}"; do
    if [ -z "${wanted[$task]:-}" ]; then
        echo "$0: unknown task '$task' (${!wanted[*]} or all)" >&2
        exit 2
    fi
    # shellcheck disable=SC2206 # the lists are meant to split into names
    packages+=(${wanted[$task]})
done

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
