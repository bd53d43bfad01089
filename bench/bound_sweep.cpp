// When do two sections pay off? The same count_odd_even call, in one process
// with the thread pool warm, on a team of one and on a team of two, for
// bounds from 12 up to the top of the range; and an empty parallel sections
// construct on a team of two, the construct's own cost. Writes one CSV row
// per case and bound to the file named by its argument:
//   case,bound,team,calls_per_sample,samples,median_ns,min_ns,max_ns
// with the time per call: the median, fastest and slowest sample; and per
// bound a speed_up row (team 0) with the team of one's time over the team
// of two's, sample by sample, in place of the times. With --quick it stops
// at 2^20 and takes one sample.
#include "count_odd_even.h"
#include "median.h"
#include "progress.h"
#include "team_of.h"

#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void EmptySections(int /*bound*/)
{
    omp_set_num_threads(2);
#pragma omp parallel sections
    {
#pragma omp section
        {}
#pragma omp section
        {
        }
    }
}

struct Case {
    const char *name;
    void (*call)(int bound);
    int bound;
    int team;
};

// Seconds for calls calls of the case.
double Batch(const Case &c, long calls)
{
    UseTeamOf(c.team);
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < calls; ++i) {
        c.call(c.bound);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Timing {
    long calls = 1;
    std::vector<double> per_call_ns;
};

// Enough calls per sample that a sample takes min_seconds; the first batch
// also warms the thread pool.
long CallsPerSample(const Case &c, double min_seconds)
{
    long calls = 1;
    while (Batch(c, calls) < min_seconds && calls < (1L << 22)) {
        calls *= 2;
    }
    return calls;
}

void Report(std::FILE *csv, const Case &c, const Timing &t)
{
    const auto [low, high] = std::minmax_element(t.per_call_ns.begin(), t.per_call_ns.end());
    std::fprintf(csv, "%s,%d,%d,%ld,%zu,%.6g,%.6g,%.6g\n", c.name, c.bound, c.team, t.calls,
                 t.per_call_ns.size(), Median(t.per_call_ns), *low, *high);
    std::fflush(csv);
}

// The cases side by side, sample by sample, so that a drift of the
// machine's speed shows in all of them alike.
void Measure(std::FILE *csv, const std::vector<Case> &cases, int samples, double min_seconds)
{
    std::vector<Timing> timings(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        timings[i].calls = CallsPerSample(cases[i], min_seconds);
    }
    for (int s = 0; s < samples; ++s) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const double seconds = Batch(cases[i], timings[i].calls);
            timings[i].per_call_ns.push_back(seconds * 1e9 / static_cast<double>(timings[i].calls));
        }
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Report(csv, cases[i], timings[i]);
    }
    // With two cases, the first over the second sample by sample: a ratio
    // of neighbours in time, which the machine's drift touches least.
    if (cases.size() == 2) {
        Timing ratios;
        for (int s = 0; s < samples; ++s) {
            const auto k = static_cast<std::size_t>(s);
            ratios.per_call_ns.push_back(timings[0].per_call_ns[k] / timings[1].per_call_ns[k]);
        }
        Report(csv, Case{"speed_up", nullptr, cases[0].bound, 0}, ratios);
    }
}

std::vector<int> Bounds(bool quick)
{
    std::vector<int> bounds{12};
    const int top_power = quick ? 20 : 30;
    for (int power = 4; power <= top_power; power += 2) {
        bounds.push_back(1 << power);
    }
    if (!quick) {
        bounds.push_back(INT_MAX - 2); // the largest bound that the loop allows
    }
    return bounds;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bound_sweep RESULT.csv [--quick]\n");
        return EXIT_FAILURE;
    }
    const bool quick = argc > 2 && std::strcmp(argv[2], "--quick") == 0;
    std::FILE *csv = std::fopen(argv[1], "w");
    if (csv == nullptr) {
        std::perror(argv[1]);
        return EXIT_FAILURE;
    }
    // Each call prints its line; the lines are not what is measured.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);

    std::fprintf(csv, "case,bound,team,calls_per_sample,samples,median_ns,min_ns,max_ns\n");
    const int samples = quick ? 1 : 9;
    const double min_seconds = quick ? 0.001 : 0.05;
    // The first forks start the runtime's threads; none of that is measured.
    const Case empty{"empty_sections", EmptySections, 0, 2};
    Batch(empty, 1000);
    Measure(csv, {empty}, samples, min_seconds);
    const std::vector<int> bounds = Bounds(quick);
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        // A call that takes seconds needs fewer samples to show its spread.
        const int n = bounds[i] >= (1 << 28) ? std::min(samples, 5) : samples;
        Measure(csv,
                {{"count_odd_even", count_odd_even, bounds[i], 1},
                 {"count_odd_even", count_odd_even, bounds[i], 2}},
                n, min_seconds);
        ShowProgress("bounds", static_cast<long>(i + 1), static_cast<long>(bounds.size()));
    }
    return std::fclose(csv) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
