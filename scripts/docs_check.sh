#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Every file, folder and preset that the pages name, inline or in a block,
# exists; every block that says where it is from stands there; every package
# name carries the project's version (scripts/docs.py).
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/lib.sh"
usage "scripts/docs_check.sh"
no_arguments "$@"
python3 -B scripts/docs.py check
