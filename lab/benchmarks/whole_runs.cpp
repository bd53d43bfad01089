// Times whole runs of programs from the outside, as a user's shell would see
// them: wall time, CPU time (user + system, every thread) and peak resident
// memory of each run, the runs taking turns between the programs compared,
// so that drift in the machine's state hits each alike.
//
//   whole_runs RUNS RESULT.csv REFERENCE NAME=PROGRAM...
//       programs that print the line (parity_count, a minimal program with
//       the same construct, builds on other runtimes) and a sequential
//       reference that prints it too, in the default environment and with
//       OMP_WAIT_POLICY=passive, each run a row:
//       case,environment,round,wall_ms,cpu_ms,peak_mib
//
// Every run starts from this environment without the caller's settings
// (record.h), plus those that the case sets.
#include "child_process.h"
#include "progress.h"
#include "record.h"
#include "reporting_main.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string label;
    std::string program;
    std::vector<std::string> settings; // NAME=VALUE added to the environment
};

double Milliseconds(const timeval &t)
{
    return (static_cast<double>(t.tv_sec) * 1e3) + (static_cast<double>(t.tv_usec) / 1e3);
}

// One run of the case, its output to /dev/null, as a row of the table.
void RunOnce(const Case &c, int round, std::FILE *table)
{
    const std::vector<std::string> env = EnvironmentWithoutCallersSettings(c.settings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn({c.program}, env, &actions);
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
        }
    }
    const auto stop = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(c.program + " did not exit with 0");
    }
    std::string environment;
    for (const std::string &setting : c.settings) {
        environment += (environment.empty() ? "" : " ") + setting;
    }
    std::fprintf(
        table, "%s,%s,%d,%.4f,%.4f,%.3f\n", c.label.c_str(),
        environment.empty() ? "default" : environment.c_str(), round,
        std::chrono::duration<double, std::milli>(stop - start).count(),
        Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime),
        // KiB on Linux; glibc declares the field inside a union.
        static_cast<double>(usage.ru_maxrss) / // NOLINT(cppcoreguidelines-pro-type-union-access)
            1024.0);
}

// Runs the cases in turn, runs times each. Each round starts one case
// further on, so that every case follows every other equally often: a run
// is faster after a quick one.
void Sample(const std::vector<Case> &cases, int runs, std::FILE *table)
{
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            RunOnce(cases[(static_cast<std::size_t>(run) + k) % cases.size()], run, table);
        }
        ShowProgress("rounds", run + 1, runs);
    }
}

} // namespace

int Main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int runs = !args.empty() ? std::atoi(args[0].c_str()) : 0;
    if (args.size() < 4 || runs <= 0) {
        std::fprintf(stderr, "usage: whole_runs RUNS RESULT.csv REFERENCE NAME=PROGRAM...\n");
        return 2;
    }
    std::FILE *table =
        OpenTable(args[1], Compiler(), "case,environment,round,wall_ms,cpu_ms,peak_mib");
    for (const std::vector<std::string> &settings :
         {std::vector<std::string>{}, std::vector<std::string>{"OMP_WAIT_POLICY=passive"}}) {
        std::vector<Case> cases{{"sequential reference", args[2], settings}};
        for (std::size_t i = 3; i < args.size(); ++i) {
            const std::size_t equals = args[i].find('=');
            if (equals == std::string::npos) {
                throw std::runtime_error("expected NAME=PROGRAM, got " + args[i]);
            }
            cases.push_back({args[i].substr(0, equals), args[i].substr(equals + 1), settings});
        }
        Sample(cases, runs, table);
    }
    CloseTable(table, args[1]);
    return EXIT_SUCCESS;
}

int main(int argc, char **argv)
{
    return ReportingMain("whole_runs", Main, argc, argv);
}
