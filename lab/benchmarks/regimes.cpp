/*
 * Measures the worker under each combination of bound, round, regime and policy, and writes one
 * table of single calls and one of samples. Regimes starts this program again for each team size
 * through RunSampleProcess; in that child, RegimeSample makes the calls and writes one line for
 * each to descriptor 3, which the parent parses back into records. A PinnedCeiling measurement
 * follows each pair of such runs. The line format is shared by the dprintf in RegimeSample and the
 * sscanf in RunSampleProcess, so the two must change together.
 */
#include "regimes.h"

#include "call_record.h"
#include "child_process.h"
#include "pinned_pair.h"
#include "progress.h"
#include "record.h"
#include "runtime_observer.h"
#include "shifted_workers.h"

#include <fcntl.h>
#include <omp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

// The settings travel in a new process's environment because the OpenMP runtime reads them when it
// starts; changing them in a running process would come too late.
struct Policy {
    const char *name;                  // as the results and the pictures say it
    std::vector<std::string> settings; // NAME=VALUE for the sample's environment
};

const std::array<Policy, 4> &Policies()
{
    static const std::array<Policy, 4> policies{{
        {"nothing set", {}},
        {"OMP_PROC_BIND=spread", {"OMP_PROC_BIND=spread"}},
        {"OMP_PROC_BIND=close", {"OMP_PROC_BIND=close"}},
        {"OMP_WAIT_POLICY=active", {"OMP_WAIT_POLICY=active"}},
    }};
    return policies;
}

// Warm calls follow one another directly after three unrecorded ones. Woken calls have the same
// start but a pause before each. Fresh has no unrecorded calls, so its first record is the
// process's first call of the worker. RegimeSample compares these names as text, and any name
// other than "fresh" or "woken" behaves as warm.
constexpr std::array<const char *, 3> regimes{"warm", "woken", "fresh"};
constexpr auto woken_after = std::chrono::milliseconds(250);

// The calls that a sample of the regime records.
long CallsOf(const std::string &regime, bool quick)
{
    // The number goes to the child and is also the number of records that RunSampleProcess insists
    // on.
    if (quick) {
        return 2;
    }
    return regime == "warm" ? 8 : 4;
}

// Runs a sample's process and reads its records.
std::vector<CallRecord> RunSampleProcess(const Policy &policy, const std::string &regime, int bound,
                                         int team, long calls)
{
    std::array<int, 2> records{};
    if (pipe(records.data()) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child finds the pipe's write end at descriptor 3, where RegimeSample writes, while its
    // standard output is discarded, so printed text cannot mix with the records.
    posix_spawn_file_actions_adddup2(&actions, records[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t pid = Spawn({"/proc/self/exe", "regime-sample", regime, std::to_string(bound),
                             std::to_string(team), std::to_string(calls)},
                            EnvironmentWithoutCallersSettings(policy.settings), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write end, or the loop below would never see end of file
    // after the child has exited.
    close(records[1]);
    std::FILE *in = fdopen(records[0], "r");
    std::vector<CallRecord> read;
    std::array<char, 512> line{};
    // Reading to the end comes before waitpid: a child blocked on a full pipe would never exit if
    // the parent waited first. If fdopen failed, nothing is read and the count check below throws.
    while (in != nullptr && std::fgets(line.data(), static_cast<int>(line.size()), in) != nullptr) {
        CallRecord r;
        int s0 = 0;
        int s1 = 0;
        int enter0 = 0;
        int leave0 = 0;
        int enter1 = 0;
        int leave1 = 0;
        // NOLINTNEXTLINE(cert-err34-c): the child writes exactly this
        if (std::sscanf(line.data(), "%lf,%d,%d,%d,%d,%d,%d,%d,%ld,%ld", &r.ns, &r.threads, &s0,
                        &s1, &enter0, &leave0, &enter1, &leave1, &r.involuntary_switches,
                        &r.migrations) == 10) {
            // The line gives enter and leave for section 0, then for section 1, while the record
            // groups both enters and both leaves.
            r.section_thread = {s0, s1};
            r.cpu_at_enter = {enter0, enter1};
            r.cpu_at_leave = {leave0, leave1};
            read.push_back(r);
        }
    }
    if (in != nullptr) {
        std::fclose(in);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A line that did not yield all ten fields was dropped above, so a damaged or missing record
    // shows up here as a wrong count, even when the child exited with 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        read.size() != static_cast<std::size_t>(calls)) {
        throw std::runtime_error("a sample's process (" + regime + ", " + policy.name + ") failed");
    }
    return read;
}

// The start value 0.0 makes the sum a double; an integer 0 would cut off fractions at each step.
double TotalNs(const std::vector<CallRecord> &records)
{
    return std::accumulate(records.begin(), records.end(), 0.0,
                           [](double ns, const CallRecord &r) { return ns + r.ns; });
}

} // namespace

int Regimes(const std::string &directory, const std::string &identity, bool quick)
{
    const std::string calls_path = directory + "/calls.csv";
    const std::string samples_path = directory + "/samples.csv";
    // Both tables are opened before anything is measured, so a directory that cannot be written to
    // fails at once. Opening empties a table left from an earlier run.
    std::FILE *calls_csv =
        OpenTable(calls_path, identity,
                  "runtime,policy,regime,bound,team,round,call,ns,threads,section0_thread,"
                  "section1_thread,cpu0_enter,cpu0_leave,cpu1_enter,cpu1_leave,"
                  "involuntary_switches,migrations");
    std::FILE *samples_csv =
        OpenTable(samples_path, identity,
                  "runtime,policy,regime,bound,round,one_ns,two_ns,alone_s,pair_s,"
                  "cpu_a,cpu_b");
    const char *runtime = WatchedRuntime();
    const std::vector<int> bounds =
        quick ? std::vector<int>{1 << 16} : std::vector<int>{1 << 20, 1 << 24, 1 << 28};
    const int rounds = quick ? 1 : 7;
    std::mt19937 random(std::random_device{}());
    // Progress counts rounds, not samples: a full run has 3 bounds × 7 rounds = 21 steps, each
    // covering 3 regimes × 4 policies = 12 samples.
    const long steps = static_cast<long>(bounds.size()) * rounds;
    long done = 0;
    for (const int bound : bounds) {
        for (int round = 0; round < rounds; ++round) {
            // Each round goes through every regime and policy before the next begins, so a slow
            // change in the machine's speed is spread over them all instead of falling on one.
            for (const char *regime : regimes) {
                for (const Policy &policy : Policies()) {
                    const long calls = CallsOf(regime, quick);
                    const std::vector<CallRecord> one =
                        RunSampleProcess(policy, regime, bound, 1, calls);
                    const std::vector<CallRecord> two =
                        RunSampleProcess(policy, regime, bound, 2, calls);
                    // The ceiling uses copy 0, the same copy that RegimeSample calls, with the
                    // same bound and number of calls. It is taken right after the two runs, on a
                    // newly drawn pair of processors.
                    const CeilingSample ceiling =
                        PinnedCeiling(0, bound, calls, TwoProcessors(random));
                    // Rows are written only once the whole sample is measured. A full warm sample
                    // gives 8 + 8 = 16 rows here and a single row in the samples table; the call
                    // column counts from 1.
                    for (int team = 1; team <= 2; ++team) {
                        const std::vector<CallRecord> &records = team == 1 ? one : two;
                        for (std::size_t i = 0; i < records.size(); ++i) {
                            const CallRecord &r = records[i];
                            std::fprintf(
                                calls_csv,
                                "%s,%s,%s,%d,%d,%d,%zu,%.0f,%d,%d,%d,%d,%d,%d,%d,%ld,%ld\n",
                                runtime, policy.name, regime, bound, team, round, i + 1, r.ns,
                                r.threads, r.section_thread[0], r.section_thread[1],
                                r.cpu_at_enter[0], r.cpu_at_leave[0], r.cpu_at_enter[1],
                                r.cpu_at_leave[1], r.involuntary_switches, r.migrations);
                        }
                    }
                    std::fprintf(samples_csv, "%s,%s,%s,%d,%d,%.0f,%.0f,%.6g,%.6g,%d,%d\n", runtime,
                                 policy.name, regime, bound, round, TotalNs(one), TotalNs(two),
                                 ceiling.alone_seconds, ceiling.pair_seconds, ceiling.on[0],
                                 ceiling.on[1]);
                }
            }
            // Flushing after each round keeps the finished rounds on file if a later sample
            // throws.
            std::fflush(calls_csv);
            std::fflush(samples_csv);
            ShowProgress("rounds", ++done, steps);
        }
    }
    CloseTable(calls_csv, calls_path);
    CloseTable(samples_csv, samples_path);
    return EXIT_SUCCESS;
}

// The child's side of RunSampleProcess: args are the four strings that follow "regime-sample"
// there, in the same order. Descriptor 3 must already be open for writing.
int RegimeSample(const std::vector<std::string> &args)
{
    if (args.size() != 4) {
        return EXIT_FAILURE;
    }
    const std::string &regime = args[0];
    const int bound = std::atoi(args[1].c_str());
    const int team = std::atoi(args[2].c_str());
    const long calls = std::atol(args[3].c_str());
    // With 0 active levels each parallel region runs on one thread; with 1, the outermost region
    // may form a real team, but nested ones may not.
    omp_set_max_active_levels(team == 1 ? 0 : 1);
    const auto call = shifted_workers[0].call;
    if (regime != "fresh") {
        // The team formed and woken; where the regime is woken, it sleeps
        // again before each call.
        for (int i = 0; i < 3; ++i) {
            call(bound);
        }
    }
    for (long i = 0; i < calls; ++i) {
        if (regime == "woken") {
            // The pause ends before ObserveCall begins, so it is not part of the call's time.
            std::this_thread::sleep_for(woken_after);
        }
        const CallRecord r = ObserveCall(call, bound);
        // dprintf writes straight to the descriptor without a stdio buffer, so no record waits for
        // a flush at exit. The result is not checked here; a lost line is noticed by the parent's
        // count.
        dprintf(3, "%.0f,%d,%d,%d,%d,%d,%d,%d,%ld,%ld\n", r.ns, r.threads, r.section_thread[0],
                r.section_thread[1], r.cpu_at_enter[0], r.cpu_at_leave[0], r.cpu_at_enter[1],
                r.cpu_at_leave[1], r.involuntary_switches, r.migrations);
    }
    return EXIT_SUCCESS;
}
