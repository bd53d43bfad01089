#!/usr/bin/env bash
# Proves the project from nothing, each in a fresh Debian 12 minbase root
# with only git added, on a fresh clone of this repository's HEAD:
#   readme  every shell block of the README in the order it stands, as a
#           newcomer copies them (as root, with sudo as a desktop has it, and
#           apt's questions answered yes): the run command prints the line,
#           the test command passes, and the release leaves the .deb and the
#           zip;
#   ci      CI=true bash .ci/run, as CI runs it: the install lists are
#           complete.
# Both by default. Run it whenever the package lists or the README's commands
# change; it is not part of CI, which it would double. Needs root.
source "$(dirname "$0")/common.sh"
source scripts/roots.sh
need git git

parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(readme ci)

# fresh_machine NAME [PACKAGE,...]: a fresh Debian 12 root with git (and
# the packages) and a clone of HEAD in /src.
fresh_machine() {
    quietly bootstrap_root "$1" bookworm --include=git${2:+,$2}
    clone_head "$roots/$1"
    # The checkout is the fresh machine's own, built there as a user's would
    # be, under the user's umask (and by CI under umask 000 on purpose); a
    # CI in it checks the files of its own run.
    writable_aside+=("$roots/$1/src")
}

readme() {
    step "The README's shell blocks, in order, in a fresh Debian 12 root"
    fresh_machine readme sudo
    local root=$roots/readme
    readme_blocks "$root/blocks"
    local block
    for block in "$root"/blocks/[0-9]*; do
        printf -- '--- README block %s:\n' "${block##*/}"
        sed 's/^/    /' "$block"
        in_root "$root" "yes | bash -e /blocks/${block##*/}" >"$scratch/block.log" 2>&1 ||
            { cat "$scratch/block.log"; echo "FAILED: README block ${block##*/}" >&2; exit 1; }
        # What it printed that counts: the line, the tests' summary, packages.
        grep -E "^($expected|[0-9]+% tests passed.*|CPack: - package: .*)$" \
            "$scratch/block.log" | tee -a "$scratch/readme.results" || true
    done
    grep -qx "$expected" "$scratch/readme.results" ||
        { echo "FAILED: no README block printed the line" >&2; exit 1; }
    grep -q '^100% tests passed' "$scratch/readme.results" ||
        { echo "FAILED: no README block passed the tests" >&2; exit 1; }
    local package
    for package in build/release/packages/parity-count_*_amd64.deb \
                   build/release-win32/packages/parity_count-*-win32.zip; do
        # shellcheck disable=SC2086 # the glob is meant to expand
        ls "$root/src/"$package >/dev/null ||
            { echo "FAILED: the release left no $package" >&2; exit 1; }
    done
    echo "readme: every block worked in order; the line, the tests and both packages"
}

ci() {
    step "CI=true bash .ci/run in a fresh Debian 12 root"
    fresh_machine ci
    local started=$SECONDS
    ROOT_ENVIRONMENT=CI=true in_root "$roots/ci" 'bash .ci/run'
    echo "ci: passed in a fresh Debian 12 root in $((SECONDS - started)) s"
}

for part in "${parts[@]}"; do
    case $part in
    readme | ci) "$part" ;;
    *) echo "$0: unknown part '$part' (readme, ci)" >&2; exit 2 ;;
    esac
done
