// The same count_odd_even call on a team of one and on a team of two,
// sample by sample in turn, in this process, each writing its samples into
// DIRECTORY:
//
//   in_process sweep DIRECTORY [--quick]
//       the team warm, bounds from 12 to the top of the range, and from 2^20
//       on the machine's own two-processor ceiling in the same rounds:
//       samples.csv, ceiling.csv
//   in_process shifts DIRECTORY [--quick]
//       the bound 2^28 with each copy of the worker that this program holds,
//       each linked that many bytes further into its page, the copies in
//       turn, and the ceiling: samples.csv, ceiling.csv
//
// A sample is a batch of calls that takes at least a set time, after three
// calls that wake the team; before each team-of-one sample the program waits
// until its other threads have stopped using the processor (the runtime's
// idle thread spins for a while after a team-of-two sample), and says how
// long that took. The ceiling: the same team-of-one batch in two processes
// pinned to two processors, side by side, against one of them alone
// (pinned_pair.h). Every sample says the team that the runtime really gave,
// from its own events. --quick: small bounds, one sample.
#include "pinned_pair.h"
#include "progress.h"
#include "record.h"
#include "reporting_main.h"
#include "shifted_workers.h"
#include "timed_events.h"

#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// What this program is: its compiler, its runtime, and how its copies of
// the worker were built ("GCC 12 with libgomp: as shipped"). No comma: the
// pictures take these words into their legends.
std::string Identity()
{
    return Compiler() + " with " + WatchedRuntime() + ": " + LAB_WORKER_KIND;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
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

struct Sample {
    double seconds = 0;
    int threads = 0;      // that ran the watched call's region
    double waited_ms = 0; // before it, for the other threads to stop
};

// calls calls on the team after three that wake it, untimed, and one more,
// watched and untimed, that tells the team.
Sample RunSample(Call call, int bound, int team, long calls)
{
    UseTeamOf(team);
    Sample sample;
    if (team == 1) {
        sample.waited_ms = WaitUntilAlone();
    }
    for (int i = 0; i < 3; ++i) {
        call(bound);
    }
    sample.threads = TeamOf(WatchTimed([&] { call(bound); }));
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < calls; ++i) {
        call(bound);
    }
    sample.seconds = Seconds(start);
    return sample;
}

// Enough calls that a batch takes min_seconds.
long CallsPerSample(Call call, int bound, double min_seconds)
{
    long calls = 1;
    while (RunSample(call, bound, 1, calls).seconds < min_seconds && calls < (1L << 22)) {
        calls *= 2;
    }
    return calls;
}

std::mt19937 &Random()
{
    static std::mt19937 random(std::random_device{}());
    return random;
}

// The two tables: every sample, and every ceiling, each at a bound and a
// copy of the worker (its shift).
struct Tables {
    std::string samples_path;
    std::string ceiling_path;
    std::FILE *samples;
    std::FILE *ceiling;

    explicit Tables(const std::string &directory)
        : samples_path(directory + "/samples.csv"), ceiling_path(directory + "/ceiling.csv"),
          samples(OpenTable(samples_path, Identity(),
                            "bound,shift,round,team,calls,ns_per_call,threads,waited_ms")),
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
// then, where asked, the pinned ceiling.
void MeasureRound(Tables &tables, std::size_t copy, int round, int bound, long calls,
                  bool with_ceiling)
{
    const Call call = shifted_workers.at(copy).call;
    const int shift = shifted_workers.at(copy).shift;
    for (int team = 1; team <= 2; ++team) {
        const Sample s = RunSample(call, bound, team, calls);
        std::fprintf(tables.samples, "%d,%d,%d,%d,%ld,%.6g,%d,%.6g\n", bound, shift, round, team,
                     calls, s.seconds * 1e9 / static_cast<double>(calls), s.threads, s.waited_ms);
    }
    if (with_ceiling) {
        const CeilingSample c =
            PinnedCeiling(static_cast<int>(copy), bound, calls, TwoProcessors(Random()));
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
            MeasureRound(tables, 0, r, bound, calls, bound >= (1 << 20));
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
            MeasureRound(tables, copy, r, bound, 1, true);
        }
        ShowProgress("rounds", r + 1, rounds);
    }
    tables.Close();
}

} // namespace

int Main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "partner") {
        return Partner(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()),
                       std::atol(args[3].c_str()), std::atoi(args[4].c_str()));
    }
    const bool known = !args.empty() && (args[0] == "sweep" || args[0] == "shifts");
    const bool quick = args.size() == 3 && args[2] == "--quick";
    if (!known || (args.size() != 2 && !quick)) {
        std::fprintf(stderr, "usage: in_process sweep|shifts DIRECTORY [--quick]\n");
        return 2;
    }
    // Each call prints its line; the lines are not what is measured.
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
    if (args[0] == "sweep") {
        Sweep(args[1], quick);
    } else {
        Shifts(args[1], quick);
    }
    return EXIT_SUCCESS;
}

int main(int argc, char **argv)
{
    return ReportingMain("in_process", Main, argc, argv);
}
