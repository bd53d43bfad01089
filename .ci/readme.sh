#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# The README's build-and-run command as a user runs it in a fresh clone of
# HEAD: it must do what the comment after it says, print the line
# (.ci/docs.py). The README's test command is the hostile caller's
# first run (.ci/hostile_caller.sh).
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/readme.sh"
no_arguments "$@"
make_scratch
python3 -B .ci/docs.py blocks "$scratch/blocks" >/dev/null
run=$(grep -l '^cmake -S \. -B build .*build/parity_count$' "$scratch"/blocks/*.sh | head -n 1)
git clone --quiet --no-local . "$scratch/clone"
step "$(cat "${run%.sh}.where"): $(cat "$run")"
status=0
(cd "$scratch/clone" && bash -e "$run") >"$scratch/run.log" 2>&1 || status=$?
cat "$scratch/run.log"
python3 -B .ci/docs.py expect "${run%.sh}.expect" "$scratch/run.log" "$status"
