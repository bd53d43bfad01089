# Sourced after common.sh by the scripts that need a fresh Debian root: each
# root is made by debootstrap (--variant=minbase) from this machine's Debian
# mirror, runs its commands in a mount namespace of its own (so its /proc and
# /dev/pts go with it) and is removed at the end. Needs root.
need debootstrap debootstrap
need unshare util-linux
[ "$(id -u)" -eq 0 ] || { echo "$0: needs root (debootstrap, chroot)" >&2; exit 1; }

mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -e 's|^URIs: *\([^ ]*/debian\)/*$|\1|p' \
        -e 's|^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*/debian\)/* .*|\2|p' | head -n 1 || true)
[ -n "$mirror" ] || { echo "$0: no Debian mirror in /etc/apt/sources.list*" >&2; exit 1; }

roots=$(mktemp -d /var/tmp/parity_count_roots.XXXXXX)
remove_roots() {
    # Nothing is mounted here from outside the namespaces, so this stays
    # within the roots.
    rm -rf --one-file-system "$roots" "$scratch"
}
trap remove_roots EXIT

# new_root NAME SUITE [DEBOOTSTRAP-OPTION...]: a fresh minbase root at
# $roots/NAME, able to reach the mirror.
new_root() {
    local root=$roots/$1 suite=$2
    shift 2
    debootstrap --variant=minbase "$@" "$suite" "$root" "$mirror"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# copy_tree ROOT: the files that git tracks here, into ROOT/src.
copy_tree() {
    mkdir "$1/src"
    git ls-files -z | tar --null -T - -c | tar -x -C "$1/src"
}

# in_root ROOT CMD...: runs CMD with bash in ROOT's /src (or / when it has
# none), with /proc, /sys (read-only), a terminal device and /dev/shm of its
# own, in an environment that holds only PATH, HOME, the job counts and what
# ROOT_ENVIRONMENT (NAME=VALUE words) adds.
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
            bash -euc "if [ -d /src ]; then cd /src; fi; $*"' in_root "$root" "$@"
}
