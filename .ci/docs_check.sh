#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# The pages' own check (.ci/docs.py), first against the known slips of
# its test, then on the pages: every file, folder and preset that they name
# exists, every block that says where it is from stands there, every
# package name carries the project's version.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/docs_check.sh"
no_arguments "$@"
python3 -B .ci/test_docs.py
python3 -B .ci/docs.py check
