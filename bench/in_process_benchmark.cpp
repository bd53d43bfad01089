// The cost of one count_odd_even call once the runtime's thread pool is warm,
// on a team of two against a team of one: the same code on both sides, so
// the difference is what the second thread gives and what the fork, the
// hand-out of the sections and the join cost. The line goes to /dev/null.
#include "count_odd_even.h"
#include "team_of.h"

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

void CountOddEven(benchmark::State &state)
{
    const int limit = static_cast<int>(state.range(0));
    UseTeamOf(static_cast<int>(state.range(1)));
    const QuietStdout quiet;
    count_odd_even(limit); // the thread pool, warm before the timing starts
    for (auto _ : state) {
        count_odd_even(limit);
    }
}

} // namespace

// CPU time of the whole process, so that the column counts every thread of
// the team and not the calling thread alone.
BENCHMARK(CountOddEven)
    ->ArgNames({"bound", "team"})
    ->ArgsProduct({{12, 1 << 20}, {1, 2}})
    ->UseRealTime()
    ->MeasureProcessCPUTime();

BENCHMARK_MAIN();
