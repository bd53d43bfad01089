#!/usr/bin/env bash
# Builds the benchmarks, prints the figures of bench/README.md as Markdown
# and draws its pictures (bench/*.svg): the bound sweep, where a team of two
# starts to pay off, and a timeline of one run of the construct. Says on
# standard error which benchmark runs. With --quick (CI), every benchmark
# runs once, briefly, and the pictures go to build/bench/figures: that only
# shows that they work, and its figures mean nothing.
source "$(dirname "$0")/common.sh"

need gnuplot gnuplot-nox
need rsvg-convert librsvg2-bin

whole_runs=401 speed_up_runs=7 sweep_flags=() figures=bench
# Repetitions in random order, so that the machine's drift touches every
# case alike; the medians are shown.
google_flags=(--benchmark_min_time=0.2 --benchmark_repetitions=9
              --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true)
if [ "${1:-}" = "--quick" ]; then
    whole_runs=1 speed_up_runs=1 sweep_flags=(--quick) figures=build/bench/figures
    google_flags=(--benchmark_min_time=0.01)
fi
mkdir -p "$figures"
# The sweep's and the timeline's numbers, for a look beside the pictures (a
# quick run's apart, so as not to stand in for a real run's).
data=build/bench/data
[ "$figures" = bench ] || data=$figures/data
mkdir -p "$data"

stage=0
progress() {
    stage=$((stage + 1))
    printf '[%d/7] %s\n' "$stage" "$*" >&2
}

progress "building the benchmarks with GCC and with Clang"
# The default preset's settings, with the benchmarks in place of the tests.
bench_options=(-DBUILD_TESTING=OFF -DPARITY_COUNT_BUILD_BENCHMARKS=ON)
quietly cmake --preset default -B build/bench "${bench_options[@]}"
quietly cmake --build build/bench
gcc=build/bench/bench
programs=("parity_count (GCC, libgomp)=build/bench/parity_count"
          "minimal OpenMP program (GCC, libgomp)=$gcc/minimal_openmp")
runtimes=(gcc)
if command -v clang++ >/dev/null; then
    quietly cmake --preset default -B build/bench-clang "${bench_options[@]}" \
        -DCMAKE_CXX_COMPILER=clang++
    quietly cmake --build build/bench-clang
    programs+=("parity_count (Clang, libomp)=build/bench-clang/parity_count")
    runtimes+=(clang)
fi

# lscpu needs /sys, which a bare root may lack; the model is only a label.
model=$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1 || true)
machine="$(nproc) CPUs, ${model:-unknown model}"
echo "Machine: $machine, Linux $(uname -r), $(g++ --version | head -1)"
echo
progress "whole runs ($whole_runs rounds)"
"$gcc/run_benchmark" whole-run "$whole_runs" "$gcc/sequential_reference" "${programs[@]}"
echo
progress "speed-up at the top bound ($speed_up_runs rounds)"
"$gcc/run_benchmark" speed-up "$speed_up_runs" "$gcc/top_bound"
echo

progress "in process, thread pool warm (Google Benchmark)"
echo "In process, thread pool warm (Google Benchmark, wall time and process CPU time per call; medians of 9 repetitions in random order):"
echo
# Google Benchmark's own warnings (a library built as DEBUG, CPU scaling)
# go to stderr and stay visible: a reader of the figures needs them.
"$gcc/in_process_benchmark" "${google_flags[@]}" | grep -Ev '_(mean|stddev|cv) ' 
echo

progress "the bound sweep: ${runtimes[*]}, optimised and unoptimised"
for runtime in "${runtimes[@]}"; do
    dir=$gcc
    [ "$runtime" = gcc ] || dir=build/bench-$runtime/bench
    for build in "" -unoptimised; do
        echo "  $runtime$build" >&2
        "$dir/bound_sweep${build/-/_}" "$data/sweep-$runtime$build.csv" "${sweep_flags[@]}"
        # For the pictures: each team's times in µs, and the speed-up per
        # bound with its spread.
        awk -F, -v out="$data/$runtime$build" '
            NR > 1 && $1 == "empty_sections" { printf "%.3f\n", $6 / 1000 > (out "-empty.csv") }
            NR > 1 && $1 == "count_odd_even" {
                printf "%s,%.3f,%.3f,%.3f\n", $2, $6 / 1000, $7 / 1000, $8 / 1000 > (out "-team" $3 ".csv") }
            NR > 1 && $1 == "speed_up" { printf "%s,%s,%s,%s\n", $2, $6, $7, $8 > (out "-speedup.csv") }' \
            "$data/sweep-$runtime$build.csv"
    done
done
# Without Clang its panel and lines stay empty.
for file in clang-empty clang{,-unoptimised}-{team1,team2,speedup}; do
    [ -e "$data/$file.csv" ] || echo "NaN,NaN,NaN,NaN" >"$data/$file.csv"
done

echo "Bound sweep, in process, thread pool warm: the same count_odd_even call on a team of one and on a team of two (medians per call; speed-up: median of the per-sample ratios):"
echo
echo "| runtime, build | empty parallel sections, team of two | bound 12, team of one | bound 12, team of two | team of two faster from | speed-up at the top |"
echo "|---|---:|---:|---:|---:|---:|"
for runtime in "${runtimes[@]}"; do
    for build in "" -unoptimised; do
        awk -F, -v name="$runtime${build:+, unoptimised}" '
            NR == 1 { next }
            $1 == "empty_sections" { empty = $6 }
            $1 == "count_odd_even" && $3 == 1 { one[$2] = $6 }
            $1 == "count_odd_even" && $3 == 2 { two[$2] = $6; order[++n] = $2 }
            $1 == "speed_up" { gain[$2] = $6 }
            function us(ns) { return sprintf("%.2f µs", ns / 1000) }
            END {
                # The smallest bound from which the team of two wins at every
                # larger bound too.
                from = "never"
                for (i = n; i >= 1 && gain[order[i]] > 1; i--) { from = order[i] }
                top = order[n]
                printf "| %s | %s | %s | %s | %s | %.2fx at %s |\n", name, us(empty), us(one[12]),
                    us(two[12]), from, gain[top], top
            }' "$data/sweep-$runtime$build.csv"
    done
done
echo

progress "a timeline of one run (GCC, libgomp), at the bound 12 and at 2^26"
"$gcc/timeline" 12 "$data/timeline-12.csv" >/dev/null
"$gcc/timeline" $((1 << 26)) "$data/timeline-large.csv" >/dev/null

progress "drawing $figures/bound_sweep_time.svg, bound_sweep_speedup.svg and timeline.svg"
quietly gnuplot -e "dir='$data'; time_svg='$figures/bound_sweep_time.svg'; \
    speedup_svg='$figures/bound_sweep_speedup.svg'; machine='$machine'" bench/bound_sweep.gp
quietly gnuplot -e "small='$data/timeline-12.csv'; large='$data/timeline-large.csv'; \
    large_label='2^{26}'; out='$figures/timeline.svg'" bench/timeline.gp
# Each must render as a reader's viewer would.
for svg in "$figures"/bound_sweep_time.svg "$figures"/bound_sweep_speedup.svg "$figures"/timeline.svg; do
    quietly rsvg-convert "$svg" -o "$scratch/$(basename "$svg" .svg).png"
done
echo "Pictures: $figures/bound_sweep_time.svg, $figures/bound_sweep_speedup.svg, $figures/timeline.svg"
