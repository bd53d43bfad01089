#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Proves the two release packages the way a user meets them. Each package's
# own step checks what it holds (packaging/cpack/package-contents.cmake); here, both
# are built twice by Debian's reprotest, the second time with every
# variation that it knows but two, and must come out the same bytes; then
# the .deb is lintian-clean, its manual page shows the line that its program
# prints and its version, apt installs it into a fresh Debian root that
# lacks its dependencies, where its program runs; and the zip's exe runs
# under Wine. Needs root (debootstrap, chroot, reprotest's second user).
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/packages.sh"
no_arguments "$@"
needs_root "debootstrap, chroot, and reprotest's second user"

need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need file file
need lintian lintian
need groff groff-base
need unzip unzip
need i686-w64-mingw32-g++-posix g++-mingw-w64-i686-posix
need wine "wine and wine32:i386"
need reprotest reprotest
need diffoscope diffoscope-minimal
need faketime faketime
need sudo sudo
need strip-nondeterminism strip-nondeterminism
# In /tmp, which every user may enter: reprotest's second build, as nobody,
# must reach it, wherever the checkout and the caller's TMPDIR lie.
make_scratch /tmp
source scripts/roots.sh

version=$(sed -n 's/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
deb_name=parity-count_${version}_$(dpkg --print-architecture).deb
zip_name=parity_count-${version}-win32.zip

# check_run ENDING COMMAND...: COMMAND, a packaged program, printed exactly
# the line, ending as given, and exited 0.
check_run() {
    local ending=$1 status=0
    shift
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

step "reprotest: both packages built twice, the second build varied, the same bytes"
# A fresh clone of this commit is built twice, the second time with every
# variation of Debian's reproducible-builds tooling (reprotest's +all), but
# for those left out here, each with its reason:
#   fileordering: it needs disorderfs, a FUSE file system, which a root
#     without FUSE cannot mount;
#   num_cpus: reprotest picks CPUs by number from 0 up to nproc, not from the
#     CPUs that it was given, so it would build outside them; the build's
#     parallelism is the presets' fixed job count, which the number of CPUs
#     does not change.
# The check below reads reprotest's own account of what it varied: every
# other variation that it knows must be among them, and above all those that
# docs/packages.md names, which the packages' archives are made to ignore.
# Differences are shown by diffoscope. The first build's packages are the
# ones checked after it.
left_out=(fileordering num_cpus)
promised=(build_path time timezone umask user_group)
variations="+all$(printf ',-%s' "${left_out[@]}")"
# reprotest 0.7.23 passes "-h localhost" to sudo, which sudo 1.9.13 refuses
# ("a remote host may only be specified when listing privileges"); a sudo
# that drops it stands first in reprotest's PATH.
mkdir "$scratch/sudo"
cat >"$scratch/sudo/sudo" <<'SUDO'
#!/bin/sh
for arg do
    shift
    if [ "${skip:-}" = 1 ]; then skip=0; continue; fi
    if [ "$arg" = -h ]; then skip=1; continue; fi
    set -- "$@" "$arg"
done
exec /usr/bin/sudo "$@"
SUDO
chmod 0755 "$scratch/sudo/sudo"
git clone --quiet --no-local "$top" "$scratch/source"
# The second build's user, nobody, must reach its build directory.
chmod o+x "$scratch"
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$scratch"; then
    echo "FAILED: reprotest's second build, as nobody, cannot reach $scratch: a folder above it" \
        "lets no other user through" >&2
    exit 1
fi
mkdir "$scratch/reprotest-tmp"
# The second build's user is not the checkout's owner, and git reads no
# checkout of another user's, so that its date would fall back to the one
# that the sources carry: both builds get the commit's time from the packer,
# as a packer of someone else's checkout gives it.
epoch=$(git log -1 --format=%ct)
build="export SOURCE_DATE_EPOCH=$epoch; cmake --workflow --preset release && cmake --workflow --preset release-win32"
artifacts="build/release/packages/$deb_name build/release-win32/packages/$zip_name"
status=0
# In a namespace of its own, from this script's shell: its builds end with it.
PATH=$scratch/sudo:$PATH TMPDIR=$scratch/reprotest-tmp quietly in_namespace \
    env --chdir="$scratch" reprotest --verbosity 1 --variations="$variations" \
    --vary=user_group.available+=nobody:nogroup --vary=domain_host.use_sudo=1 \
    --store-dir "$scratch/reprotest" -c "$build" source "$artifacts"
cp "$scratch/quietly.log" "$scratch/reprotest.log"
grep -E '^INFO:reprotest:build "experiment-1"|^INFO:reprotest.build:|  \./build/' "$scratch/reprotest.log"
# reprotest's line for the varied build names every variation it knows, as
# "vary NAME" or "FIX NAME".
account=$(sed -n 's/^INFO:reprotest:build "experiment-1": //p' "$scratch/reprotest.log")
[ -n "$account" ] || { echo "FAILED: reprotest gave no account of its variations" >&2; exit 1; }
fixed=$(tr ',' '\n' <<<"$account" | sed -n 's/^ *FIX //p' | sort)
if [ "$fixed" != "$(printf '%s\n' "${left_out[@]}" | sort)" ]; then
    echo "FAILED: reprotest held fixed: $(echo $fixed); only ${left_out[*]} may be" >&2
    exit 1
fi
for name in "${promised[@]}"; do
    grep -Eq "(^|, )vary $name(,|$)" <<<"$account" ||
        { echo "FAILED: reprotest did not vary $name, which the packages must not follow" >&2; exit 1; }
done
echo "reproducible: the varied build gave the same .deb and zip, all varied but ${left_out[*]}"
deb=$(find "$scratch/reprotest/control" -name "$deb_name" | head -n 1)
zip=$(find "$scratch/reprotest/control" -name "$zip_name" | head -n 1)
[ -n "$deb" ] && [ -n "$zip" ] ||
    { find "$scratch/reprotest" >&2; echo "FAILED: reprotest kept no packages" >&2; exit 1; }

step "lintian $deb_name"
# Its caches go with this script's scratch folder.
mkdir "$scratch/lintian-tmp"
lint() {
    local status=0
    TMPDIR=$scratch/lintian-tmp lintian --fail-on error,warning "$1" >"$scratch/lintian" 2>&1 || status=$?
    # It says so when it runs as root; that is not about the package.
    grep -v 'running with root privileges' "$scratch/lintian" || true
    return "$status"
}
# The same call must refuse an error: the package without its copyright
# file, which lintian finds as an error and nothing else.
dpkg-deb -R "$deb" "$scratch/no-copyright"
rm "$scratch/no-copyright/usr/share/doc/parity-count/copyright"
sed -i '\|usr/share/doc/parity-count/copyright$|d' "$scratch/no-copyright/DEBIAN/md5sums"
dpkg-deb --root-owner-group -b "$scratch/no-copyright" "$scratch/no-copyright.deb" >/dev/null
if lint "$scratch/no-copyright.deb" >/dev/null; then
    echo "FAILED: lintian passed a package without its copyright file" >&2
    exit 1
fi
lint "$deb" || { echo "FAILED: lintian found an error or a warning" >&2; exit 1; }
echo "lintian: no error, no warning (and an error in a package without its copyright, as it must)"

step "The manual page, rendered, shows the line that the packaged program prints"
mkdir "$scratch/deb"
dpkg-deb -x "$deb" "$scratch/deb"
zcat "$scratch/deb/usr/share/man/man1/parity_count.1.gz" | groff -man -Tascii -P-cbou \
    >"$scratch/manual" 2>&1
example=$(sed -n 's/^ *\(ungerade:.*\)$/\1/p' "$scratch/manual")
printed=$("$scratch/deb/usr/bin/parity_count")
if [ "$example" != "$printed" ]; then
    echo "FAILED: the manual page shows '$example', the program prints '$printed'" >&2
    exit 1
fi
grep -q "parity_count $version" "$scratch/manual" ||
    { echo "FAILED: the manual page does not carry the version $version" >&2; exit 1; }
# Every file or folder that it names is one that the package holds.
named=$(grep -o '/usr/[A-Za-z0-9_./-]*[A-Za-z0-9_]' "$scratch/manual" | sort -u)
[ -n "$named" ] || { echo "FAILED: the manual page names no file of the package" >&2; exit 1; }
for path in $named; do
    [ -e "$scratch/deb$path" ] ||
        { echo "FAILED: the manual page names $path, which the package lacks" >&2; exit 1; }
done
echo "the manual page shows '$example', as the program prints, the version $version, and" \
    "only what the package holds: $(echo $named)"

step "The zip's exe under Wine"
if wine_runs; then
    unzip -q "$zip" -d "$scratch/zip"
    export WINEPREFIX="$scratch/wine-prefix"
    quietly scripts/wine-headless.sh --make-prefix
    check_run '\r\n' scripts/wine-headless.sh "$scratch/zip/parity_count-${version}-win32/parity_count.exe"
    scripts/wine-headless.sh --remove-prefix
fi

step "The Debian package installed by apt into a fresh root without its dependencies"
# shellcheck disable=SC1091 # the host's own
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
quietly bootstrap_root install "$suite"
target=$roots/install
if in_root "$target" 'dpkg-query -W libgomp1' >/dev/null 2>&1; then
    echo "FAILED: the fresh root already has libgomp1, so the install proves nothing" >&2
    exit 1
fi
cp "$deb" "$target/tmp/"
quietly in_root "$target" "apt-get update -q && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends /tmp/$deb_name"
# What apt pulled in; the run below fails if it missed a library.
in_root "$target" 'dpkg-query -W parity-count libgomp1' || true
check_run '\n' in_root "$target" parity_count
