#!/usr/bin/env bash
# Builds the benchmarks and prints the figures of the README's Performance
# section as Markdown. With --quick (CI), every benchmark runs once, briefly:
# that only shows that they work, and its figures mean nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

whole_runs=401 speed_up_runs=7 min_time=0.5
if [ "${1:-}" = "--quick" ]; then
    whole_runs=1 speed_up_runs=1 min_time=0.01
fi

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
programs=("parity_count (GCC, libgomp)=build/bench/parity_count"
          "minimal OpenMP program (GCC, libgomp)=build/bench/bench/minimal_openmp")
if command -v clang++ >/dev/null; then
    cmake --preset bench-clang >/dev/null
    cmake --build --preset bench-clang --target parity_count >/dev/null
    programs+=("parity_count (Clang, libomp)=build/bench-clang/parity_count")
fi

echo "Machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name: *//p' | head -1)," \
    "Linux $(uname -r), $(g++ --version | head -1)"
echo
build/bench/bench/run_benchmark whole-run "$whole_runs" build/bench/bench/sequential_reference \
    "${programs[@]}"
echo
build/bench/bench/run_benchmark speed-up "$speed_up_runs" build/bench/bench/top_bound
echo
echo "In process, thread pool warm (Google Benchmark, wall time per call):"
echo
build/bench/bench/in_process_benchmark --benchmark_min_time="$min_time" 2>/dev/null
