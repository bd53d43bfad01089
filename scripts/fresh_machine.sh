#!/usr/bin/env bash
# Proves that .ci/run installs everything it needs: runs it, as CI does
# (CI=true, as root), on a fresh clone of this repository's HEAD in a fresh
# Debian 12 minbase root with only git added. Run it whenever the package
# lists in .ci/install-packages.sh change. Takes as long as CI and then some;
# needs root.
source "$(dirname "$0")/common.sh"
source scripts/roots.sh

need git git
step "A fresh Debian 12 root (debootstrap --variant=minbase, with git)"
quietly new_root debian12 bookworm --include=git
git clone --quiet --no-local "$PWD" "$roots/debian12/src"
git -C "$roots/debian12/src" log -1 --format='at %h %s'

step "CI=true bash .ci/run in it"
started=$SECONDS
ROOT_ENVIRONMENT=CI=true in_root "$roots/debian12" 'bash .ci/run'
echo "passed in a fresh Debian 12 root: $((SECONDS - started)) s"
