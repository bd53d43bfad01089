#!/usr/bin/env bash
[ -n "${BASH_VERSION:-}" ] || { echo "$0: a bash script: run it with bash" >&2; exit 2; }; set -euo pipefail
# Builds the laboratory (lab/CMakeLists.txt) with GCC and with Clang, runs
# its benchmarks in an environment of their own (the caller's settings stay
# out), and has its analysis (lab/analysis) make every figure of
# lab/README.md, and the front README's sentences about the runs, from their
# samples; draws the timelines (lab/pictures/timeline.gp), checks each
# against its data (lab/analysis/check_pictures.py) and renders it to PNG as
# a viewer would. Nothing compares two times: what is checked holds whatever
# the machine's speed.
#   lab/benchmarks.sh            the full run, about a minute on 15 CPUs:
#                                its figures, pictures and the pages as it
#                                would fill them in build/lab/results/full;
#                                no tracked file changes
#   lab/benchmarks.sh --publish  the same, then the pages' figures and the
#                                pictures in lab/pictures written from it
#   lab/benchmarks.sh --quick    CI: the laboratory linted and its tests,
#                                then every benchmark once and small, its
#                                figures (which mean nothing), pictures and
#                                pages in build/lab/results/quick
# Needs: g++, clang, libomp-dev, gnuplot-nox, librsvg2-bin, python3, and for
# --quick clang-tidy, cppcheck and clang-format.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../scripts/lib.sh"
usage "lab/benchmarks.sh [--quick|--publish]"
quick=0 publish=0
case $# in
0) ;;
1) case $1 in --quick) quick=1 ;; --publish) publish=1 ;; *) usage_error ;; esac ;;
*) usage_error ;;
esac
need gnuplot gnuplot-nox
need rsvg-convert librsvg2-bin
need python3 python3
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
# Only --publish writes the tracked pictures and pages.
committed() { git status --porcelain -- lab/pictures lab/README.md README.md 2>/dev/null || true; }
committed_before=$(committed)
# The benchmarks' environment: nothing of the caller's but where to find
# programs, and the settings that each study names.
clean=(env -i "PATH=$PATH" "HOME=${HOME:-/}" LC_ALL=C)

stage=0
progress() {
    stage=$((stage + 1))
    printf '[%d/5] %s (at %d s)\n' "$stage" "$*" "$SECONDS"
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

# lscpu needs /sys, which a bare root may lack; the model is only a label.
model=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -n 1 || true)
printf 'date=%s\ncpus=%s\nmodel=%s\nkernel=%s\ngcc=%s\nclang=%s\n' "$(date -u +%Y-%m-%d)" \
    "$(nproc)" "${model:-unknown model}" "$(uname -r)" "$(g++ -dumpfullversion)" \
    "$(clang++ -dumpversion)" >"$data/machine.txt"
echo "Machine: $(tr '\n' ' ' <"$data/machine.txt")"

# The timeline's lower panel: a bound where the sections run long.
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

progress "the analysis, and the pictures, each checked against its data"
python3 -B lab/analysis/analyse.py "$data" "$analysed"
draw() { quietly gnuplot -e "$1" "lab/pictures/$2.gp"; }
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

python3 -B lab/analysis/fill_readme.py "$analysed/blocks" \
    "lab/README.md=$results/lab-README.md" "README.md=$results/README.md"
if [ "$publish" = 1 ]; then
    python3 -B lab/analysis/fill_readme.py "$analysed/blocks" "lab/README.md=lab/README.md" \
        "README.md=README.md"
    cp "$pictures"/*.svg lab/pictures/
    echo "Published: lab/pictures/*.svg and the figures of lab/README.md and README.md, after $SECONDS s; the samples: $data"
else
    if [ "$(committed)" != "$committed_before" ]; then
        committed >&2
        echo "FAILED: a run without --publish changed the tracked pictures or pages" >&2
        exit 1
    fi
    echo "The figures, pictures and pages as this run would fill them, after $SECONDS s (no tracked file changed): $results"
fi
