# Sourced after lib.sh, and after make_scratch, by the scripts that need a
# fresh Debian root: each made by debootstrap (--variant=minbase) from this
# machine's Debian mirror, in the script's scratch folder. Whatever mounts
# anything or starts processes in a root runs in a PID and mount namespace
# of its own (in_namespace), which the kernel ends, with every process and
# mount in it, when its command ends or when the script that started it
# dies, SIGKILL included. So these run from the script's own shell, never
# from a subshell (a pipeline, or $(...)), whose end would not end them.
# Sourced by a script that has sourced lib.sh and made its scratch folder,
# never run: run, or sourced from standard input or a command line, it would
# make its roots at the top of the file system.
if [ -z "${BASH_SOURCE[1]:-}" ] || [ -z "${scratch:-}" ]; then
    echo "$0: a part of the scripts that make Debian roots, to be sourced by a script, not run" >&2
    exit 2
fi
needs_root "debootstrap and chroot"
need debootstrap debootstrap

mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n -e 's|^URIs: *\([^ ]*/debian\)/*$|\1|p' \
        -e 's|^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*/debian\)/* .*|\2|p' | head -n 1 || true)
[ -n "$mirror" ] || { echo "$0: no Debian mirror in /etc/apt/sources.list*" >&2; exit 1; }
roots=$scratch/roots
mkdir "$roots"

# bootstrap_root NAME SUITE [DEBOOTSTRAP-OPTION...]: debootstrap's fresh
# minbase root at $roots/NAME, able to reach the mirror, and nothing in it.
bootstrap_root() {
    local root=$roots/$1 suite=$2
    shift 2
    # From the roots' folder: debootstrap's wget writes wget-log where it runs.
    in_namespace env --chdir="$roots" debootstrap --variant=minbase "$@" "$suite" "$root" "$mirror"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# clone_head ROOT: a fresh clone of this repository's HEAD in ROOT/src, as
# CI gets it: what is committed, not the working tree.
clone_head() {
    git clone --quiet --no-local "$top" "$1/src"
    git -C "$1/src" log -1 --format="${1##*/}: a fresh clone at %h %s"
}

# in_root ROOT COMMAND: runs COMMAND with bash in ROOT's /src (or / when it
# has none), with /proc, /sys (read-only) and a terminal device of its own,
# in an environment that holds only PATH, HOME, the job counts and what
# ROOT_ENVIRONMENT (NAME=VALUE words) adds.
in_root() {
    local root=$1
    shift
    # shellcheck disable=SC2016 # expanded by the inner shell
    in_namespace bash -euc '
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
