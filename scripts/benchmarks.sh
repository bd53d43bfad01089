#!/usr/bin/env bash
# Builds the benchmarks and prints the figures of bench/README.md as
# Markdown. With --quick (CI), every benchmark runs once, briefly: that only
# shows that they work, and its figures mean nothing.
source "$(dirname "$0")/common.sh"

whole_runs=401 speed_up_runs=7 min_time=0.5
if [ "${1:-}" = "--quick" ]; then
    whole_runs=1 speed_up_runs=1 min_time=0.01
fi

quietly cmake --preset bench
quietly cmake --build --preset bench
programs=("parity_count (GCC, libgomp)=build/bench/parity_count"
          "minimal OpenMP program (GCC, libgomp)=build/bench/bench/minimal_openmp")
if command -v clang++ >/dev/null; then
    quietly cmake --preset program-clang
    quietly cmake --build --preset program-clang
    programs+=("parity_count (Clang, libomp)=build/program-clang/parity_count")
fi

echo "Machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
    "Linux $(uname -r), $(g++ --version | head -1)"
echo
build/bench/bench/run_benchmark whole-run "$whole_runs" build/bench/bench/sequential_reference \
    "${programs[@]}"
echo
build/bench/bench/run_benchmark speed-up "$speed_up_runs" build/bench/bench/top_bound
echo
echo "In process, thread pool warm (Google Benchmark, wall time and process CPU time per call):"
echo
# Google Benchmark's own warnings (a library built as DEBUG, CPU scaling)
# go to stderr and stay visible: a reader of the figures needs them.
build/bench/bench/in_process_benchmark --benchmark_min_time="$min_time"
