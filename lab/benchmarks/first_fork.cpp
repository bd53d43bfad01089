// A team's first fork, as exercise 2 of the README meets it: the product's
// count_odd_even at a large bound in a fresh process, on a team of two and
// on a team of one, with nothing set and with OMP_PROC_BIND=spread:
//
//   first_fork runs ROUNDS DIRECTORY [--quick]
//       each round: the four cases, each in a fresh process of its own, in
//       an order shuffled for the round, timed whole from outside, from its
//       start to its end; then the pinned ceiling of the same round: a team
//       of one in two processes side by side, each pinned to a processor of
//       its own, against one of them alone: samples.csv, ceiling.csv
//   first_fork call TEAM BOUND [CPU]
//       a run's own process (pinned to CPU where given): the call, and on
//       descriptor 3 what the runtime reported of it: "threads,cpu0,cpu1",
//       each thread's processor as it began the region's body.
//
// --quick: a small bound and two rounds.
#include "count_odd_even.h"
#include "entered.h"
#include "record.h"
#include "reporting_main.h"
#include "runtime_observer.h"

#include <fcntl.h>
#include <omp.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Case {
    const char *setting; // as the analysis and the pages name it
    std::vector<std::string> environment;
    int team;
};

const std::array<Case, 4> &Cases()
{
    static const std::array<Case, 4> cases{
        Case{"nothing set", {}, 1}, Case{"nothing set", {}, 2},
        Case{"OMP_PROC_BIND=spread", {"OMP_PROC_BIND=spread"}, 1},
        Case{"OMP_PROC_BIND=spread", {"OMP_PROC_BIND=spread"}, 2}};
    return cases;
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts `call TEAM BOUND [CPU]`, its report on a pipe; the pid, and the
// pipe's end to read.
std::pair<pid_t, int> StartCall(const Case &c, int bound, int cpu)
{
    std::array<int, 2> report{};
    if (pipe(report.data()) != 0) {
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"call", std::to_string(c.team), std::to_string(bound)};
    if (cpu >= 0) {
        args.push_back(std::to_string(cpu));
    }
    const pid_t pid = SpawnSelf(args, c.environment, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(report[1]);
    return {pid, report[0]};
}

std::string ReadReport(int fd)
{
    std::string text;
    std::array<char, 256> chunk{};
    ssize_t n = 0;
    while ((n = read(fd, chunk.data(), chunk.size())) > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    close(fd);
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// Runs the cases at once (each pinned to its CPU where given); the seconds
// from the first start to the last end, and each one's report.
std::pair<double, std::vector<std::string>> RunTogether(const std::vector<Case> &cases, int bound,
                                                        const std::vector<int> &cpus)
{
    const Clock::time_point start = Clock::now();
    std::vector<std::pair<pid_t, int>> running;
    running.reserve(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        running.push_back(StartCall(cases[i], bound, cpus.empty() ? -1 : cpus[i]));
    }
    std::vector<std::string> reports;
    for (const auto &[pid, fd] : running) {
        reports.push_back(ReadReport(fd));
        WaitForSuccess(pid);
    }
    return {Since(start), reports};
}

// Two different processors of those that this process may use.
std::array<int, 2> TwoProcessors(std::mt19937 &random)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> allowed;
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            allowed.push_back(static_cast<int>(cpu));
        }
    }
    if (allowed.size() < 2) {
        throw std::runtime_error("a ceiling of two processors needs two to run on");
    }
    std::shuffle(allowed.begin(), allowed.end(), random);
    return {allowed[0], allowed[1]};
}

int Runs(int rounds, const std::string &directory, bool quick)
{
    const int bound = quick ? 1 << 20 : 1 << 28;
    const std::string program = Compiler() + " with " + WatchedRuntime();
    const std::string samples_path = directory + "/samples.csv";
    const std::string ceiling_path = directory + "/ceiling.csv";
    std::FILE *samples =
        OpenTable(samples_path, program, "bound,round,setting,team,wall_ns,threads,cpu0,cpu1");
    std::FILE *ceiling = OpenTable(ceiling_path, program, "bound,round,alone_s,pair_s,cpu_a,cpu_b");
    std::mt19937 random(std::random_device{}());
    std::vector<std::size_t> order{0, 1, 2, 3};
    for (int r = 0; r < rounds; ++r) {
        std::shuffle(order.begin(), order.end(), random);
        for (const std::size_t i : order) {
            const Case &c = Cases().at(i);
            const auto [seconds, reports] = RunTogether({c}, bound, {});
            std::fprintf(samples, "%d,%d,%s,%d,%.0f,%s\n", bound, r, c.setting, c.team,
                         seconds * 1e9, reports[0].c_str());
        }
        const std::array<int, 2> on = TwoProcessors(random);
        const Case &alone = Cases()[0];
        const double one = RunTogether({alone}, bound, {on[0]}).first;
        const double two = RunTogether({alone, alone}, bound, {on[0], on[1]}).first;
        std::fprintf(ceiling, "%d,%d,%.6g,%.6g,%d,%d\n", bound, r, one, two, on[0], on[1]);
    }
    CloseTable(samples, samples_path);
    CloseTable(ceiling, ceiling_path);
    return EXIT_SUCCESS;
}

int Call(int team, int bound, int cpu)
{
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(static_cast<std::size_t>(cpu), &set);
        if (sched_setaffinity(0, sizeof set, &set) != 0) {
            return EXIT_FAILURE;
        }
    }
    // A team of one: max-active-levels 0 runs the region on this thread alone.
    omp_set_max_active_levels(team == 1 ? 0 : 1);
    const std::vector<RuntimeEvent> events =
        WatchRuntime([bound] { count_odd_even(bound); }).events;
    const Entered entered = EnteredOf(events);
    const std::string report = std::to_string(entered.team) + "," +
                               std::to_string(entered.cpus[0]) + "," +
                               std::to_string(entered.cpus[1]) + "\n";
    return write(3, report.data(), report.size()) == static_cast<ssize_t>(report.size())
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
}

} // namespace

int Main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if ((args.size() == 3 || args.size() == 4) && args[0] == "call") {
        return Call(std::atoi(args[1].c_str()), std::atoi(args[2].c_str()),
                    args.size() == 4 ? std::atoi(args[3].c_str()) : -1);
    }
    const bool quick = args.size() == 4 && args[3] == "--quick";
    if (args.size() >= 3 && args[0] == "runs" && std::atoi(args[1].c_str()) > 0 &&
        (args.size() == 3 || quick)) {
        return Runs(std::atoi(args[1].c_str()), args[2], quick);
    }
    std::fprintf(stderr, "usage: first_fork runs ROUNDS DIRECTORY [--quick]\n"
                         "       first_fork call TEAM BOUND [CPU]\n");
    return 2;
}

int main(int argc, char **argv)
{
    return ReportingMain("first_fork", Main, argc, argv);
}
