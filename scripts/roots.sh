# Sourced after common.sh by the scripts that need a fresh Debian root: each
# root is made by debootstrap (--variant=minbase) from this machine's Debian
# mirror, in the run's directory. Whatever mounts anything in a root
# (debootstrap, and each command run there) does so in a mount namespace of
# its own, so that no mount outlives its last process, however the run ends;
# the roots go with the run's directory, or at the end of the script. Needs
# root.
need debootstrap debootstrap
need unshare util-linux
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 1; }

mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -e 's|^URIs: *\([^ ]*/debian\)/*$|\1|p' \
        -e 's|^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*/debian\)/* .*|\2|p' | head -n 1 || true)
[ -n "$mirror" ] || { echo "$0: no Debian mirror in /etc/apt/sources.list*" >&2; exit 1; }

roots=$(mktemp -d "$PARITY_COUNT_RUN_DIR/roots.XXXXXX")
# Every mount in a root lives in a namespace that has ended with its
# processes: one in this script's namespace escaped its own.
remove_roots() {
    if grep -F " $roots/" /proc/self/mountinfo >&2; then
        echo "FAILED: mounts in the roots outlived the commands that made them" >&2
        return 1
    fi
    rm -rf --one-file-system "$roots"
}
at_exit remove_roots

# bootstrap_root NAME SUITE [DEBOOTSTRAP-OPTION...]: debootstrap's fresh
# minbase root at $roots/NAME, able to reach the mirror, and nothing in it.
bootstrap_root() {
    local root=$roots/$1 suite=$2
    shift 2
    # From the roots' folder: debootstrap's wget, sent SIGHUP by a closed
    # terminal, goes on in the background and writes wget-log where it runs.
    (cd "$roots" && unshare --mount --propagation private \
        debootstrap --variant=minbase "$@" "$suite" "$root" "$mirror")
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# clone_head ROOT: a fresh clone of this repository's HEAD in ROOT/src, as
# CI gets it: what is committed, not the working tree.
clone_head() {
    git clone --quiet --no-local "$PWD" "$1/src"
    git -C "$1/src" log -1 --format="${1##*/}: a fresh clone at %h %s"
}

# in_root ROOT CMD...: runs CMD with bash in ROOT's /src (or / when it has
# none), with /proc, /sys (read-only), a terminal device and /dev/shm of its
# own, in an environment that holds only PATH, HOME, the job counts and what
# ROOT_ENVIRONMENT (NAME=VALUE words) adds. The bash that runs CMD is named
# parity_count_in_root, so that the stop check can tell when a command runs
# in a root.
in_root() {
    local root=$1
    shift
    # shellcheck disable=SC2016 # expanded by the inner shell
    unshare --mount --propagation private bash -euc '
        root=$1; shift
        # The root on a mount of its own, so that a root inside it can make
        # its own mounts private too (unshare cannot, where / is no mount).
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        mount -t sysfs -o ro sysfs "$root/sys"
        mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
        ln -sf pts/ptmx "$root/dev/ptmx"
        mkdir -p "$root/dev/shm"
        mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
        # shellcheck disable=SC2086 # ROOT_ENVIRONMENT is meant to split
        exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL" \
            CTEST_PARALLEL_LEVEL="$CTEST_PARALLEL_LEVEL" ${ROOT_ENVIRONMENT:-} \
            bash -euc "if [ -d /src ]; then cd /src; fi; $*" parity_count_in_root' in_root "$root" "$@"
}
