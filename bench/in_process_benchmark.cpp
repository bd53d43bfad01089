// The cost of one count_odd_even call once the runtime's thread pool is warm,
// against the same two loops run one after the other on the calling thread.
// Both print the result line, to /dev/null, so that the difference is the
// fork, the hand-out of the sections and the join.
#include "count_every_other.h"
#include "count_odd_even.h"
#include "print_result.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Sends standard output to /dev/null for the life of the timing loop.
class QuietStdout {
  public:
    QuietStdout() : saved_(dup(STDOUT_FILENO))
    {
        std::fflush(stdout);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout &) = delete;
    QuietStdout &operator=(const QuietStdout &) = delete;

  private:
    int saved_;
};

void CountOddEvenParallel(benchmark::State &state)
{
    const int limit = static_cast<int>(state.range(0));
    const QuietStdout quiet;
    count_odd_even(limit); // the thread pool, warm before the timing starts
    for (auto _ : state) {
        count_odd_even(limit);
    }
}

void CountOddEvenSequential(benchmark::State &state)
{
    const int limit = static_cast<int>(state.range(0));
    const QuietStdout quiet;
    for (auto _ : state) {
        int ungerade = 0;
        int gerade = 0;
        count_every_other(0, limit, gerade);
        count_every_other(1, limit, ungerade);
        benchmark::DoNotOptimize(ungerade);
        benchmark::DoNotOptimize(gerade);
        print_result(ungerade, gerade);
    }
}

} // namespace

// CPU time of the whole process, so that the column counts every thread of
// the team and not the calling thread alone.
BENCHMARK(CountOddEvenParallel)->Arg(12)->Arg(1 << 20)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(CountOddEvenSequential)->Arg(12)->Arg(1 << 20)->UseRealTime()->MeasureProcessCPUTime();

BENCHMARK_MAIN();
