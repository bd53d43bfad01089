// The same count_odd_even call on a team of one and on a team of two,
// sample by sample in turn, each writing its samples into DIRECTORY:
//
//   in_process sweep DIRECTORY [--quick]
//       in this process, the team warm, bounds from 12 to the top of the
//       range; from 2^20 on, also the machine's own two-processor ceiling
//       in the same rounds: samples.csv, ceiling.csv
//   in_process shifts DIRECTORY [--quick]
//       in this process, the bound 2^28 with each copy of the worker that
//       this program holds, each linked that many bytes further into its
//       page, the copies in turn, each section's time from the runtime's
//       own events, and the ceiling: samples.csv, ceiling.csv
//   in_process construct DIRECTORY [--quick]
//       an empty parallel sections on a team of two: the construct's cost
//       under the wait policy that the caller's environment sets: samples.csv
//   in_process regimes DIRECTORY [--quick]
//       warm, woken and fresh teams under four policies, each sample a
//       process of its own, every call recorded (regimes.h): calls.csv,
//       samples.csv
//
// In this process a sample is a batch of calls that takes at least a set
// time, after three calls that wake the team; before each team-of-one sample
// the program waits until its other threads have stopped using the processor
// (the runtime's idle thread spins for a while after a team-of-two sample),
// and says how long that took. The ceiling: the same team-of-one batch in
// two processes pinned to two processors, side by side, against one of them
// alone (pinned_pair.h). Every sample says the team size that the runtime
// really gave, from its own events. --quick: small bounds, one sample.
#include "pinned_pair.h"
#include "progress.h"
#include "record.h"
#include "regimes.h"
#include "reporting_main.h"
#include "runtime_observer.h"
#include "shifted_workers.h"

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
// its copies of the worker were built ("GCC 12 with libgomp: as shipped").
// No comma: the pictures take these words into their legends.
std::string Identity()
{
    return Compiler() + " with " + WatchedRuntime() + ": " + LAB_WORKER_KIND;
}

double NanosecondsPerCall(double seconds, long calls)
{
    return seconds * 1e9 / static_cast<double>(calls);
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
        {
            // nothing: the construct alone is measured
        }
#pragma omp section
        {
            // nothing
        }
    }
}

double CpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + (static_cast<double>(t.tv_nsec) / 1e9);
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
            share_began.at(t) = e.ns;
            share_first.at(t) = e.first;
            share_last.at(t) = e.last;
        } else if (e.kind == EventKind::ShareDone && share_first.at(t) == share_last.at(t) &&
                   share_first.at(t) >= 0 && share_first.at(t) < 2) {
            sample.section_ns.at(static_cast<std::size_t>(share_first.at(t))) +=
                static_cast<double>(e.ns - share_began.at(t));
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
        CountEvents(WatchRuntime([&] { call(bound); }).events, sample);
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
        CountEvents(WatchRuntime([&] { call(bound); }).events, watched);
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

std::mt19937 &Random()
{
    static std::mt19937 random(std::random_device{}());
    return random;
}

// The two tables of a sweep or of the shifts: every sample, and every
// ceiling, each at a bound and a copy of the worker (its shift).
struct Tables {
    std::string samples_path;
    std::string ceiling_path;
    std::FILE *samples;
    std::FILE *ceiling;

    explicit Tables(const std::string &directory)
        : samples_path(directory + "/samples.csv"), ceiling_path(directory + "/ceiling.csv"),
          samples(OpenTable(samples_path, Identity(),
                            "bound,shift,round,team,calls,ns_per_call,threads,waited_ms,"
                            "section0_ns,section1_ns")),
          ceiling(
              OpenTable(ceiling_path, Identity(), "bound,shift,round,alone_s,pair_s,cpu_a,cpu_b"))
    {
    }
    ~Tables()
    {
        if (samples != nullptr) {
            std::fclose(samples);
        }
        if (ceiling != nullptr) {
            std::fclose(ceiling);
        }
    }
    Tables(const Tables &) = delete;
    Tables &operator=(const Tables &) = delete;

    void Close()
    {
        CloseTable(samples, samples_path);
        samples = nullptr;
        CloseTable(ceiling, ceiling_path);
        ceiling = nullptr;
    }
};

// One round with a copy of the worker: the team of one, the team of two,
// then, where asked, the pinned ceiling. Each section's time is per call,
// and 0 where a share held both sections (libomp hands a team of one both
// at once).
void MeasureRound(Tables &tables, int copy, int round, int bound, long calls, bool watch_all,
                  bool with_ceiling)
{
    const Call call = shifted_workers.at(static_cast<std::size_t>(copy)).call;
    const int shift = shifted_workers.at(static_cast<std::size_t>(copy)).shift;
    for (int team = 1; team <= 2; ++team) {
        const Sample s = RunSample(call, bound, team, calls, watch_all);
        const auto per_call = [calls](double ns) { return ns / static_cast<double>(calls); };
        std::fprintf(tables.samples, "%d,%d,%d,%d,%ld,%.6g,%d,%.6g,%.6g,%.6g\n", bound, shift,
                     round, team, calls, NanosecondsPerCall(s.seconds, calls), s.threads,
                     s.waited_ms, per_call(s.section_ns[0]), per_call(s.section_ns[1]));
    }
    if (with_ceiling) {
        const CeilingSample c = PinnedCeiling(copy, bound, calls, TwoProcessors(Random()));
        std::fprintf(tables.ceiling, "%d,%d,%d,%.6g,%.6g,%d,%d\n", bound, shift, round,
                     c.alone_seconds, c.pair_seconds, c.on[0], c.on[1]);
    }
    std::fflush(tables.samples);
    std::fflush(tables.ceiling);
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

void Sweep(const std::string &directory, bool quick)
{
    Tables tables(directory);
    const std::vector<int> bounds = SweepBounds(quick);
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const int bound = bounds[i];
        // A call that takes seconds needs fewer samples to show its spread.
        int rounds = bound >= (1 << 28) ? 5 : 9;
        if (quick) {
            rounds = 1;
        }
        const long calls = CallsPerSample(shifted_workers[0].call, bound, quick ? 0.001 : 0.05);
        for (int r = 0; r < rounds; ++r) {
            MeasureRound(tables, 0, r, bound, calls, false, bound >= (1 << 20));
        }
        ShowProgress("bounds", static_cast<long>(i + 1), static_cast<long>(bounds.size()));
    }
    tables.Close();
}

// The copies in turn in every round, so that the machine's drift touches
// them alike.
void Shifts(const std::string &directory, bool quick)
{
    Tables tables(directory);
    const int bound = quick ? 1 << 20 : 1 << 28;
    const int rounds = quick ? 1 : 7;
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t copy = 0; copy < shifted_workers.size(); ++copy) {
            MeasureRound(tables, static_cast<int>(copy), r, bound, 1, true, true);
        }
        ShowProgress("rounds", r + 1, rounds);
    }
    tables.Close();
}

void Construct(const std::string &directory, bool quick)
{
    const std::string path = directory + "/samples.csv";
    std::FILE *table = OpenTable(path, Identity(), "sample,calls,ns_per_call,threads");
    const int samples = quick ? 1 : 15;
    const long calls = quick ? 100 : 20000;
    // The first forks start the runtime's threads; none of that is measured.
    RunSample(EmptySections, 0, 2, 1000, false);
    for (int s = 0; s < samples; ++s) {
        const Sample sample = RunSample(EmptySections, 0, 2, calls, false);
        std::fprintf(table, "%d,%ld,%.6g,%d\n", s, calls, NanosecondsPerCall(sample.seconds, calls),
                     sample.threads);
    }
    CloseTable(table, path);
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
    const bool known = !args.empty() && (args[0] == "sweep" || args[0] == "shifts" ||
                                         args[0] == "construct" || args[0] == "regimes");
    const bool quick = args.size() == 3 && args[2] == "--quick";
    if (!known || (args.size() != 2 && !quick)) {
        std::fprintf(stderr,
                     "usage: in_process sweep|shifts|construct|regimes DIRECTORY [--quick]\n");
        return 2;
    }
    if (args[0] == "regimes") {
        return Regimes(args[1], Identity(), quick);
    }
    // Each call prints its line; the lines are not what is measured.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    if (args[0] == "sweep") {
        Sweep(args[1], quick);
    } else if (args[0] == "shifts") {
        Shifts(args[1], quick);
    } else {
        Construct(args[1], quick);
    }
    return EXIT_SUCCESS;
}

int main(int argc, char **argv)
{
    return ReportingMain("in_process", Main, argc, argv);
}
