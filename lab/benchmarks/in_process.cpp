// The same count_odd_even call on a team of one and on a team of two,
// sample by sample in turn:
//
//   in_process sweep RESULT.csv [--quick]
//       in this process, the team warm, bounds from 12 to the top of the
//       range; from 2^20 on, also the machine's own two-processor ceiling
//       in the same rounds
//   in_process shifts RESULT.csv [--quick]
//       in this process, the bound 2^28 with each copy of the worker that
//       this program holds, each linked that many bytes further into its
//       page, the copies in turn: times, the team of one's time relative to
//       the other copies' in the same round, speed-up, each section's time
//       (from the runtime's own events) and the ceiling
//   in_process construct RESULT.csv [--quick]
//       an empty parallel sections on a team of two: the construct's cost
//       under the wait policy that the caller's environment sets
//   in_process regimes DIRECTORY [--quick]
//       warm, woken and fresh teams under four policies, each sample a
//       process of its own, every call recorded (regimes.h)
//
// In this process a sample is a batch of calls that takes at least a set
// time, after three calls that wake the team; before each team-of-one sample
// the program waits until its other threads have stopped using the processor
// (the runtime's idle thread spins for a while after a team-of-two sample),
// and says how long that took. The ceiling: the same team-of-one batch in
// two processes pinned to two processors, side by side, against one of them
// alone (pinned_pair.h). Every row says the team size that the runtime
// really gave, from its own events. Each row: the median of its samples,
// the lowest and the highest, the 25th and the 75th percentile.
// --quick: small bounds, one sample.
#include "pinned_pair.h"
#include "progress.h"
#include "regimes.h"
#include "reporting_main.h"
#include "runtime_events.h"
#include "shifted_workers.h"
#include "statistics.h"

#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Call = void (*)(int);

// From now on the regions that this thread starts run on a team of one or
// of two: max-active-levels 0 makes every region inactive, the same
// construct run by the calling thread alone.
void UseTeamOf(int threads)
{
    omp_set_max_active_levels(threads == 1 ? 0 : 1);
}

// What this program is: its compiler, the runtime that it watches, and how
// its copies of the worker were built ("GCC 12 with libgomp: as shipped"),
// the first line of its results. No comma: the pictures take these words
// into their legends from files of comma-separated values.
std::string Identity()
{
#if defined(__clang__)
    const std::string compiler = "Clang " + std::to_string(__clang_major__);
#else
    const std::string compiler = "GCC " + std::to_string(__GNUC__);
#endif
    return compiler + " with " + WatchedRuntime() + ": " + LAB_WORKER_KIND;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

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

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Waits until the process's other threads have used no processor time for
// three milliseconds in a row; returns how long that took, in ms.
double WaitUntilAlone()
{
    const Clock::time_point start = Clock::now();
    const auto others = [] {
        return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    };
    double last = others();
    int quiet = 0;
    while (quiet < 3 && Seconds(start) < 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double now = others();
        quiet = now - last < 1e-5 ? quiet + 1 : 0;
        last = now;
    }
    return Seconds(start) * 1e3;
}

// What one sample saw besides its time.
struct Sample {
    double seconds = 0;
    int threads = 0;                        // that ran the watched call's region
    std::array<double, 2> section_ns{0, 0}; // each section's time in it; 0 if not alone in a share
    double waited_ms = 0;                   // before it, for the other threads to stop
};

void CountEvents(const std::vector<RuntimeEvent> &events, Sample &sample)
{
    std::array<long long, 64> share_began{};
    std::array<int, 64> share_first{};
    std::array<int, 64> share_last{};
    share_first.fill(-1);
    for (const RuntimeEvent &e : events) {
        const auto t = static_cast<std::size_t>(e.thread) % share_began.size();
        if (e.kind == EventKind::Enter) {
            ++sample.threads;
        } else if (e.kind == EventKind::Share) {
            share_began[t] = e.ns;
            share_first[t] = e.first;
            share_last[t] = e.last;
        } else if (e.kind == EventKind::ShareDone && share_first[t] == share_last[t] &&
                   share_first[t] >= 0 && share_first[t] < 2) {
            sample.section_ns[static_cast<std::size_t>(share_first[t])] +=
                static_cast<double>(e.ns - share_began[t]);
        }
    }
}

// calls calls on the team after three that wake it, untimed; when watch_all
// is off, one more, watched and untimed, tells the team's size; when it is
// on, every timed call is watched.
Sample RunSample(Call call, int bound, int team, long calls, bool watch_all)
{
    UseTeamOf(team);
    Sample sample;
    if (team == 1) {
        sample.waited_ms = WaitUntilAlone();
    }
    for (int i = 0; i < 3; ++i) {
        call(bound);
    }
    if (!watch_all) {
        CountEvents(WatchRuntime([&] { call(bound); }), sample);
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < calls; ++i) {
            call(bound);
        }
        sample.seconds = Seconds(start);
        return sample;
    }
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < calls; ++i) {
        Sample watched;
        CountEvents(WatchRuntime([&] { call(bound); }), watched);
        sample.threads = watched.threads;
        sample.section_ns[0] += watched.section_ns[0];
        sample.section_ns[1] += watched.section_ns[1];
    }
    sample.seconds = Seconds(start);
    return sample;
}

// Enough calls that a batch takes min_seconds.
long CallsPerSample(Call call, int bound, double min_seconds)
{
    long calls = 1;
    while (RunSample(call, bound, 1, calls, false).seconds < min_seconds && calls < (1L << 22)) {
        calls *= 2;
    }
    return calls;
}

void Row(std::FILE *csv, const char *kind, long long bound, int team, long calls,
         const std::vector<double> &values, int threads_low, int threads_high)
{
    const Spread s = SpreadOf(values);
    std::fprintf(csv, "%s,%lld,%d,%ld,%zu,%.6g,%.6g,%.6g,%.6g,%.6g,%d,%d\n", kind, bound, team,
                 calls, values.size(), s.median, s.low, s.high, Percentile(values, 0.25),
                 Percentile(values, 0.75), threads_low, threads_high);
    std::fflush(csv);
}

// The samples of one team at one bound.
struct Series {
    std::vector<double> ns_per_call, waited_ms, section0_ns, section1_ns;
    int threads_low = INT_MAX;
    int threads_high = 0;

    void Add(const Sample &s, long calls)
    {
        ns_per_call.push_back(NanosecondsPerCall(s.seconds, calls));
        waited_ms.push_back(s.waited_ms);
        section0_ns.push_back(s.section_ns[0] / static_cast<double>(calls));
        section1_ns.push_back(s.section_ns[1] / static_cast<double>(calls));
        threads_low = std::min(threads_low, s.threads);
        threads_high = std::max(threads_high, s.threads);
    }
};

// The samples of one copy at one bound: teams of one and of two, and the
// ceiling's pairs.
struct Samples {
    Series one, two;
    std::vector<double> ceiling;
};

std::mt19937 &Random()
{
    static std::mt19937 random(std::random_device{}());
    return random;
}

// One round: the team of one, the team of two, then the pinned ceiling.
void MeasureRound(Samples &samples, int copy, int bound, long calls, bool watch_all,
                  bool with_ceiling)
{
    const Call call = shifted_workers[static_cast<std::size_t>(copy)].call;
    samples.one.Add(RunSample(call, bound, 1, calls, watch_all), calls);
    samples.two.Add(RunSample(call, bound, 2, calls, watch_all), calls);
    if (with_ceiling) {
        samples.ceiling.push_back(PinnedCeiling(copy, bound, calls, TwoProcessors(Random())).ratio);
    }
}

void WriteRows(std::FILE *csv, long long label, long calls, const Samples &s, bool sections)
{
    Row(csv, "time", label, 1, calls, s.one.ns_per_call, s.one.threads_low, s.one.threads_high);
    Row(csv, "time", label, 2, calls, s.two.ns_per_call, s.two.threads_low, s.two.threads_high);
    const std::vector<double> speed_ups = SpeedUps(s.one.ns_per_call, s.two.ns_per_call);
    Row(csv, "speed_up", label, 0, calls, speed_ups, 0, 0);
    Row(csv, "waited_ms", label, 1, calls, s.one.waited_ms, 0, 0);
    if (sections) {
        // A runtime that hands a team of one both sections at once (libomp)
        // times neither alone: 0.
        Row(csv, "section0_ns", label, 1, calls, s.one.section0_ns, 0, 0);
        Row(csv, "section1_ns", label, 1, calls, s.one.section1_ns, 0, 0);
        Row(csv, "section0_ns", label, 2, calls, s.two.section0_ns, 0, 0);
        Row(csv, "section1_ns", label, 2, calls, s.two.section1_ns, 0, 0);
        // One section over the other in the same call, on the same thread:
        // a ratio that neither the machine's drift nor its processors touch.
        if (s.one.section1_ns.front() > 0) {
            Row(csv, "section_ratio", label, 1, calls, Ratios(s.one.section0_ns, s.one.section1_ns),
                0, 0);
        }
    }
    if (!s.ceiling.empty()) {
        Row(csv, "ceiling", label, 0, calls, s.ceiling, 0, 0);
        // The speed-up as a share of the ceiling of the same round: how much
        // of what two processes got from the machine just then the team of
        // two got.
        Row(csv, "of_ceiling", label, 0, calls, Ratios(speed_ups, s.ceiling), 0, 0);
    }
}

std::vector<int> SweepBounds(bool quick)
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

void Sweep(std::FILE *csv, bool quick)
{
    const std::vector<int> bounds = SweepBounds(quick);
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const int bound = bounds[i];
        // A call that takes seconds needs fewer samples to show its spread.
        const int rounds = quick ? 1 : bound >= (1 << 28) ? 5 : 9;
        const long calls = CallsPerSample(shifted_workers[0].call, bound, quick ? 0.001 : 0.05);
        Samples samples;
        for (int r = 0; r < rounds; ++r) {
            MeasureRound(samples, 0, bound, calls, false, bound >= (1 << 20));
        }
        WriteRows(csv, bound, calls, samples, false);
        ShowProgress("bounds", static_cast<long>(i + 1), static_cast<long>(bounds.size()));
    }
}

// The copies in turn in every round, so that the machine's drift touches
// them alike; and each copy's team-of-one time over the round's median of
// them all, which the drift does not touch at all.
void Shifts(std::FILE *csv, bool quick)
{
    const int bound = quick ? 1 << 20 : 1 << 28;
    const int rounds = quick ? 1 : 7;
    const std::size_t copies = shifted_workers.size();
    std::vector<Samples> samples(copies);
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t copy = 0; copy < copies; ++copy) {
            MeasureRound(samples[copy], static_cast<int>(copy), bound, 1, true, true);
        }
        ShowProgress("rounds", r + 1, rounds);
    }
    std::vector<std::vector<double>> relative(copies);
    for (int r = 0; r < rounds; ++r) {
        std::vector<double> round(copies);
        std::transform(samples.begin(), samples.end(), round.begin(), [r](const Samples &s) {
            return s.one.ns_per_call[static_cast<std::size_t>(r)];
        });
        const double median = Median(round);
        for (std::size_t copy = 0; copy < copies; ++copy) {
            relative[copy].push_back(round[copy] / median);
        }
    }
    for (std::size_t copy = 0; copy < copies; ++copy) {
        const int shift = shifted_workers[copy].shift;
        WriteRows(csv, shift, 1, samples[copy], true);
        Row(csv, "relative_time", shift, 1, 1, relative[copy], 0, 0);
    }
}

void Construct(std::FILE *csv, bool quick)
{
    const int samples = quick ? 1 : 15;
    const long calls = quick ? 100 : 20000;
    std::vector<double> ns;
    // The first forks start the runtime's threads; none of that is measured.
    RunSample(EmptySections, 0, 2, 1000, false);
    int threads = 0;
    for (int s = 0; s < samples; ++s) {
        const Sample sample = RunSample(EmptySections, 0, 2, calls, false);
        ns.push_back(NanosecondsPerCall(sample.seconds, calls));
        threads = sample.threads;
    }
    Row(csv, "construct", 0, 2, calls, ns, threads, threads);
}

} // namespace

int Main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "partner") {
        return Partner(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()),
                       std::atol(args[3].c_str()), std::atoi(args[4].c_str()));
    }
    if (!args.empty() && args[0] == "regime-sample") {
        return RegimeSample({args.begin() + 1, args.end()});
    }
    if (args.size() < 2 || (args[0] != "sweep" && args[0] != "shifts" && args[0] != "construct" &&
                            args[0] != "regimes")) {
        std::fprintf(stderr, "usage: in_process sweep|shifts|construct RESULT.csv [--quick]\n"
                             "       in_process regimes DIRECTORY [--quick]\n");
        return EXIT_FAILURE;
    }
    const bool quick = args.size() > 2 && args[2] == "--quick";
    if (args[0] == "regimes") {
        return Regimes(args[1], Identity(), quick);
    }
    std::FILE *csv = std::fopen(args[1].c_str(), "w");
    if (csv == nullptr) {
        std::perror(args[1].c_str());
        return EXIT_FAILURE;
    }
    // Each call prints its line; the lines are not what is measured.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);

    std::fprintf(csv, "# %s\n", Identity().c_str());
    std::fprintf(csv, "kind,bound,team,calls,samples,median,low,high,p25,p75,threads_low,"
                      "threads_high\n");
    if (args[0] == "sweep") {
        Sweep(csv, quick);
    } else if (args[0] == "shifts") {
        Shifts(csv, quick);
    } else {
        Construct(csv, quick);
    }
    return std::fclose(csv) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

int main(int argc, char **argv)
{
    return ReportingMain("in_process", Main, argc, argv);
}
