#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Builds the laboratory (lab/CMakeLists.txt) with GCC and with Clang, runs
# its benchmarks in an environment of their own (the caller's settings stay
# out), and has its analysis (lab/analysis) make every figure of
# lab/README.md, and the front README's sentences about the runs, from their
# samples; draws the pictures (lab/pictures/*.gp), checks each against its
# data and its run's record (lab/analysis/check_pictures.py) and renders it
# to PNG as a viewer would. Nothing compares two times: what is checked
# holds whatever the machine's speed.
#   lab/benchmarks.sh           the full run, about 20 minutes: rewrites
#                               lab/pictures/*.svg and the figures of
#                               lab/README.md and README.md
#   lab/benchmarks.sh --quick   CI: the laboratory linted and its tests, then
#                               every benchmark once and small; its figures
#                               mean nothing, and it leaves them, its
#                               pictures and the pages as it would fill them
#                               in build/lab/results/quick
# Needs: g++, clang, libomp-dev, gnuplot-nox, librsvg2-bin, python3, and for
# --quick clang-tidy, cppcheck and clang-format.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage "lab/benchmarks.sh [--quick]"
quick=0
case $# in
0) ;;
1) [ "$1" = --quick ] || usage_error; quick=1 ;;
*) usage_error ;;
esac
need gnuplot gnuplot-nox
need rsvg-convert librsvg2-bin
need python3 python3
need nm binutils
need clang++ clang
make_scratch
one_at_a_time build/lab

handouts=1000 rounds=40 flag=() results=build/lab/results/full lint=()
if [ "$quick" = 1 ]; then
    need clang-tidy clang-tidy
    need cppcheck cppcheck
    handouts=20 rounds=2 flag=(--quick) results=build/lab/results/quick
    # The product's lint presets' tools, on the laboratory's own sources.
    lint=("-DCMAKE_CXX_CLANG_TIDY=clang-tidy;--quiet"
        "-DCMAKE_CXX_CPPCHECK=$(python3 -c 'import json, sys
preset = [p for p in json.load(open("CMakePresets.json"))["configurePresets"] if p["name"] == "lint-tools"][0]
print(preset["cacheVariables"]["CMAKE_CXX_CPPCHECK"].replace("${sourceDir}", sys.argv[1]))' "$top")")
fi
rm -rf "$results"
data=$results/data
analysed=$results/analysed
pictures=$results/pictures
mkdir -p "$data" "$analysed" "$pictures"
# A quick run's noise must never reach the committed pictures and pages.
committed() { git status --porcelain -- lab/pictures lab/README.md README.md 2>/dev/null || true; }
committed_before=$(committed)
# The benchmarks' environment: nothing of the caller's but where to find
# programs, and the settings that each study names.
clean=(env -i "PATH=$PATH" "HOME=${HOME:-/}" LC_ALL=C)

stage=0
progress() {
    stage=$((stage + 1))
    printf '[%d/8] %s (at %d s)\n' "$stage" "$*" "$SECONDS"
}

progress "building the laboratory with GCC and with Clang"
# From its own folder, as a parent project takes the product in; warnings are
# errors here, and a quick run lints the laboratory's own sources.
lab_options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
quietly cmake -S lab -B build/lab "${lab_options[@]}" "${lint[@]}"
quietly cmake --build build/lab
quietly cmake -S lab -B build/lab-clang "${lab_options[@]}" -DCMAKE_CXX_COMPILER=clang++
quietly cmake --build build/lab-clang
if [ "$quick" = 1 ]; then
    quietly ctest --test-dir build/lab --output-on-failure --no-tests=error
    grep -E '^[0-9]+% tests passed' "$scratch/quietly.log"
    echo "The laboratory's sources linted as they compiled"
fi
bin() { if [ "$1" = gcc ]; then echo build/lab/benchmarks; else echo build/lab-clang/benchmarks; fi; }
program_of() { case $1 in *-inlined) echo in_process_inlined ;; *) echo in_process ;; esac; }
# Each in-process program says what it is, and the figures and pictures say
# what it said; its symbols show that its words are true of its code: one
# that says its loops are inlined holds no loop of its own, the others
# sixteen (eight copies, two loops), each on a 64-byte line of its own.
for compiler in gcc clang; do
    for build in "$compiler" "$compiler-inlined"; do
        program=$(bin "$compiler")/$(program_of "$build")
        mkdir -p "$scratch/identity"
        "${clean[@]}" "$program" shifts "$scratch/identity" --quick
        says=$(sed -n 's/^# program: //p' "$scratch/identity/samples.csv")
        nm "$program" >"$scratch/symbols"
        loops=$(grep -c ' [tT] .*count_every_other' "$scratch/symbols" || true)
        lined=$(awk '/ [tT] .*count_every_other/ && $1 ~ /(00|40|80|c0)$/' "$scratch/symbols" | wc -l)
        want=16
        [[ $says == *"loops inlined"* ]] && want=0
        if [ "$loops" != "$want" ] || [ "$lined" != "$want" ]; then
            echo "FAILED: $program says '$says', and holds $loops loops of their own, $lined on a line" >&2
            exit 1
        fi
    done
done
echo "Each program's words for its build are true of it: 16 loops on lines of their own where it says so, none where it says its loops are inlined"

# lscpu needs /sys, which a bare root may lack; the model is only a label.
model=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1 || true)
printf 'date=%s\ncpus=%s\nmodel=%s\nkernel=%s\ngcc=%s\nclang=%s\n' "$(date -u +%Y-%m-%d)" \
    "$(nproc)" "${model:-unknown model}" "$(uname -r)" "$(g++ -dumpfullversion)" \
    "$(clang++ -dumpversion)" >"$data/machine.txt"
echo "Machine: $(tr '\n' ' ' <"$data/machine.txt")"

# The large timeline's bound is one of the sweep's, whose times check its units.
large_bound=$((1 << 26))
[ "$quick" = 0 ] || large_bound=$((1 << 20))
progress "timelines of one run on each runtime, at the bound 12 and at $large_bound, and $handouts runs' hand-outs"
for runtime in gcc clang; do
    for bound in 12 $large_bound; do
        mkdir -p "$data/timeline-$runtime-$bound"
        "${clean[@]}" "$(bin $runtime)/timeline" "$bound" "$data/timeline-$runtime-$bound/events.csv" \
            "$data/timeline-$runtime-$bound/spans.csv" >/dev/null
    done
    "${clean[@]}" "$(bin $runtime)/timeline" handouts "$handouts" "$data/handouts-$runtime.csv"
done

progress "the first fork: fresh processes of one and two threads, with nothing set and bound ($rounds rounds)"
mkdir -p "$data/first-fork"
"${clean[@]}" "$(bin gcc)/first_fork" runs "$rounds" "$data/first-fork" "${flag[@]}"

progress "false sharing: the counters apart and in one line, threads bound, on each runtime"
for runtime in gcc clang; do
    mkdir -p "$data/false-sharing-$runtime"
    "${clean[@]}" OMP_PROC_BIND=spread "$(bin $runtime)/false_sharing" \
        "$data/false-sharing-$runtime" "${flag[@]}"
done

# The sweep runs with the team bound to processors apart, and warm; the
# setting is recorded by the run itself, and the captions take it from there.
progress "the bound sweep on each runtime"
for runtime in gcc clang; do
    echo "  $runtime"
    mkdir -p "$data/sweep-$runtime"
    "${clean[@]}" OMP_PROC_BIND=spread "$(bin $runtime)/in_process" sweep "$data/sweep-$runtime" \
        "${flag[@]}"
done

progress "the shifts: each build with its worker linked at eight places"
for build in gcc gcc-inlined clang clang-inlined; do
    echo "  $build"
    mkdir -p "$data/shifts-$build"
    "${clean[@]}" "$(bin "${build%%-*}")/$(program_of "$build")" shifts "$data/shifts-$build" \
        "${flag[@]}"
done

progress "the analysis, and the pictures, each checked against its data"
python3 -B lab/analysis/analyse.py "$data" "$analysed"
series=$analysed/series
caption() { sed -n "s/^$1=//p" "$analysed/captions.txt"; }
sweep_settings=$(caption sweep_settings)
regime="the team warm (three calls wake it before each sample), $sweep_settings"
shifts_power=$(caption shifts_bound | sed 's/^2^//')
machine_words=$(caption machine)
draw() { quietly gnuplot -e "$1" "lab/pictures/$2.gp"; }
draw "dir='$series'; time_svg='$pictures/bound_sweep_time.svg'; \
    speedup_svg='$pictures/bound_sweep_speedup.svg'; machine='$machine_words'; regime='$regime'" bound_sweep
draw "dir='$series'; out='$pictures/shifts.svg'; bound_label='2^{$shifts_power}'; machine='$machine_words'" shifts
for runtime in gcc clang; do
    words=$(sed -n 's/^# program: //p' "$data/handouts-$runtime.csv")
    draw "small='$data/timeline-$runtime-12/spans.csv'; large='$data/timeline-$runtime-$large_bound/spans.csv'; \
        runtime='$words'; out='$pictures/timeline-$runtime.svg'" timeline
done

# Each picture must show what its data holds; one drawn but not checked fails.
check_picture() {
    python3 -B lab/analysis/check_pictures.py "$@"
    touch "$2.checked"
}
reference_lines=("2x: twice as fast as the team of one" "1x: no gain")
check_picture series "$pictures/bound_sweep_time.svg" "$series"/sweep-*-time-[12].csv \
    --caption "$sweep_settings"
check_picture series "$pictures/bound_sweep_speedup.svg" "$series"/sweep-*-speed-up.csv \
    "$series"/sweep-*-ceiling.csv --also "${reference_lines[@]}" --caption "$sweep_settings"
check_picture series "$pictures/shifts.svg" "$series"/shifts-*-relative.csv \
    "$series"/shifts-*-of-ceiling.csv --also "1: as much as the pinned ceiling"
for runtime in gcc clang; do
    check_picture timeline "$pictures/timeline-$runtime.svg" \
        "$data/timeline-$runtime-12/spans.csv" "$data/timeline-$runtime-12/events.csv" \
        "$data/timeline-$runtime-$large_bound/spans.csv" "$data/timeline-$runtime-$large_bound/events.csv"
done
for svg in "$pictures"/*.svg; do
    [ -e "$svg.checked" ] || { echo "FAILED: $svg was drawn and not checked" >&2; exit 1; }
    rm "$svg.checked"
    quietly rsvg-convert "$svg" -o "${svg%.svg}.png"
done
echo "Checked: each picture against its data, each rendered to PNG"

if [ "$quick" = 1 ]; then
    python3 -B lab/analysis/fill_readme.py "$analysed/blocks" \
        "lab/README.md=$results/lab-README.md" "README.md=$results/README.md"
    echo "A quick run's figures, pictures and pages (they mean nothing): $results"
    if [ "$(committed)" != "$committed_before" ]; then
        committed >&2
        echo "FAILED: a quick run changed the committed pictures or pages" >&2
        exit 1
    fi
else
    python3 -B lab/analysis/fill_readme.py "$analysed/blocks" "lab/README.md=lab/README.md" \
        "README.md=README.md"
    cp "$pictures"/*.svg lab/pictures/
    echo "Pictures: lab/pictures/*.svg; figures: lab/README.md and README.md; the samples: $data"
fi
