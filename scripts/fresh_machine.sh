#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Runs CI as CI runs it (CI=true bash .ci/run, or its rows that match) in a
# fresh Debian minbase root with only git added, on a fresh clone of HEAD:
# Debian 12 (bookworm), where CI runs, or 13 (trixie), the current stable.
# It proves that .ci/install-packages.sh names every package that CI needs.
# Run it whenever the package lists change; it is not part of CI, which it
# would double. Needs root.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/fresh_machine.sh bookworm|trixie [REGEX]"
[ $# -ge 1 ] && [ $# -le 2 ] && { [ "$1" = bookworm ] || [ "$1" = trixie ]; } || usage_error
suite=$1
shift
needs_root "debootstrap and chroot"
make_scratch
source scripts/roots.sh

step "A fresh $suite root with git"
quietly bootstrap_root "$suite" "$suite" --include=git
clone_head "$roots/$suite"
step "CI=true bash .ci/run ${1:-} in it"
started=$SECONDS
ROOT_ENVIRONMENT=CI=true in_root "$roots/$suite" "bash .ci/run ${1:+'$1'}"
echo "CI passed in a fresh $suite root in $((SECONDS - started)) s"
