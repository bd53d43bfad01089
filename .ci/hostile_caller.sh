#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# The README's two commands as an ordinary user runs them on this machine's
# Debian: a fresh clone of HEAD in a home that only they may enter, TMPDIR
# there, under a tight umask (077); each must do what its comment says
# (.ci/docs.py), and leave that TMPDIR empty. Then proof that what a caller
# has set cannot turn the test command's verdict: that user again, under
# umask 022, with every one of the caller's settings below exported at
# once, /tmp read-only, TMPDIR naming a folder with a blank and GTEST_OUTPUT
# set, passes as many tests, writes its reports and leaves nothing in
# TMPDIR; and the tests fail when the program that they run prints a wrong
# count. All at once is as strict as one at a time: a setting that got
# through either makes tests fail, which the first run shows, or keeps
# failing tests from running or failing, which the second shows, whatever
# the others do.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage ".ci/hostile_caller.sh"
no_arguments "$@"
needs_root "an ordinary user's runs, and a mount namespace for the read-only /tmp and the wrong program"
# In /tmp, which the user may enter wherever the checkout lies.
make_scratch /tmp
chmod 0711 "$scratch"
user=nobody group=nogroup home=$scratch/home
mkdir -m 0700 "$home"
mkdir "$home/tmp" "$home/a tmp folder" "$home/reports"
git clone --quiet --no-local . "$home/parity_count"
chown -R "$user:$group" "$home"
python3 -B .ci/docs.py blocks "$scratch/blocks" >/dev/null
run_block=$(grep -l '^cmake -S \. -B build .*build/parity_count$' "$scratch"/blocks/*.sh | head -n 1)
test_block=$(grep -lx 'cmake --workflow --preset default' "$scratch"/blocks/*.sh | head -n 1)
printf '#!/bin/sh\necho "ungerade: 7  gerade:7"\n' >"$scratch/wrong_program"
chmod 0755 "$scratch/wrong_program"

# as_user UMASK COMMAND [NAME=VALUE...]: COMMAND as the user, in their clone,
# with their HOME and TMPDIR, the settings given, and nothing of this
# script's environment but PATH.
as_user() {
    local mask=$1 command=$2
    shift 2
    setpriv --reuid="$user" --regid="$group" --clear-groups env -i PATH="$PATH" HOME="$home" \
        USER="$user" LOGNAME="$user" TMPDIR="$home/tmp" "$@" \
        bash -c 'umask "$0" && cd "$HOME/parity_count" && exec bash -ec "$1"' "$mask" "$command"
}

# The count of tests that a summary line in LOG gives, or nothing.
tests_in() { sed -n 's/^[0-9]*% tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$1"; }

for block in "$run_block" "$test_block"; do
    step "$(cat "${block%.sh}.where"): $(cat "$block"), as $user under umask 077"
    status=0
    as_user 077 "$(cat "$block")" >"$scratch/plain.log" 2>&1 || status=$?
    tail -n 5 "$scratch/plain.log"
    python3 -B .ci/docs.py expect "${block%.sh}.expect" "$scratch/plain.log" "$status"
done
count=$(tests_in "$scratch/plain.log")
left=$(ls -A "$home/tmp")
[ -z "$left" ] || { echo "FAILED: the user's runs left in their TMPDIR: $left" >&2; exit 1; }

# What a caller may have exported: the OpenMP runtime's, GoogleTest's, what
# GoogleTest reads from Bazel, the loader's (libs puts its messages on every
# process's stderr).
settings=(
    OMP_STACKSIZE=64G OMP_MAX_ACTIVE_LEVELS=0 OMP_THREAD_LIMIT=1 OMP_NUM_THREADS=1
    ACC_PROFLIB=/nonexistent.so
    GTEST_FILTER=x GTEST_REPEAT=0 GTEST_TOTAL_SHARDS=9 GTEST_SHARD_INDEX=8
    XML_OUTPUT_FILE=/nonexistent/x.xml TEST_PREMATURE_EXIT_FILE=/nonexistent/x
    LD_PRELOAD=/nonexistent.so LD_DEBUG=libs
    TMPDIR="$home/a tmp folder" GTEST_OUTPUT="xml:$home/reports/"
)
step "As $user under umask 022: every setting exported at once, /tmp read-only, TMPDIR naming a folder with a blank, GTEST_OUTPUT set"
printf '  %s\n' "${settings[@]}"
export scratch home count user group
export -f tests_in as_user
# In a mount namespace of this script's own, which goes with it: /tmp
# read-only but for this script's scratch folder, then the built program
# replaced, for the second run, of the tests that run it, by one that
# prints a wrong count. The loader's messages, which run to megabytes, are
# dropped from each run's output.
# shellcheck disable=SC2016 # expanded by the namespace's shell
in_namespace bash -ec 'set -o pipefail
    mount --bind "$scratch" "$scratch"
    mount --rbind /tmp /tmp
    mount -o remount,bind,ro /tmp
    if touch /tmp/writable 2>/dev/null || ! as_user 022 "touch \"\$HOME/writable\""; then
        echo "FAILED: /tmp could not be made read-only, or the user'"'"'s home stayed so" >&2
        exit 1
    fi
    rm "$home/writable"
    without_loader() { grep -Ev "^ *[0-9]+:" || true; }
    status=0
    as_user 022 "cmake --workflow --preset default" "$@" 2>&1 | without_loader >"$scratch/hostile.log" ||
        status=$?
    if [ "$status" -ne 0 ] || [ "$(tests_in "$scratch/hostile.log")" != "$count" ]; then
        tail -n 80 "$scratch/hostile.log"
        echo "FAILED: so exported, the command did not pass its $count tests" >&2
        exit 1
    fi
    grep -E "^[0-9]+% tests passed" "$scratch/hostile.log"
    mount --bind "$scratch/wrong_program" "$home/parity_count/build/default/parity_count"
    if as_user 022 "ctest --preset default --tests-regex ^Program" "$@" 2>&1 |
        without_loader >"$scratch/wrong.log"; then
        echo "FAILED: so exported, the tests passed a program that prints a wrong count" >&2
        exit 1
    fi
    echo "so exported, $(grep -c "^[[:space:]]*[0-9]* - " "$scratch/wrong.log") tests failed a program that prints a wrong count"' \
    hostile "${settings[@]}"
left=$(ls -A "$home/a tmp folder")
[ -z "$left" ] || { echo "FAILED: the tests left $left in TMPDIR" >&2; exit 1; }
for program in count_odd_even_test observer_test program_test; do
    ls "$home/reports/$program"*.xml >/dev/null 2>&1 ||
        { echo "FAILED: GTEST_OUTPUT wrote no report of $program" >&2; exit 1; }
done
echo "nothing left in either TMPDIR; GTEST_OUTPUT's reports: $(ls "$home/reports" | wc -l) files"
