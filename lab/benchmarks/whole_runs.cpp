// Times whole runs of programs from the outside, as a user's shell would see
// them: wall time, CPU time (user + system, every thread) and peak resident
// memory of each run, medians over runs that take turns between the programs
// compared, so that drift in the machine's state hits both alike.
//
//   whole_runs RUNS REFERENCE NAME=PROGRAM...
//       programs that print the line (parity_count, a minimal program with
//       the same construct, builds on other runtimes) against a sequential
//       reference that prints it too, in the default environment and with
//       OMP_WAIT_POLICY=passive
//
// Every run starts from this environment without the caller's settings
// (launch.h), plus those that the case sets. Prints a
// Markdown table.
#include "launch.h"
#include "progress.h"
#include "reporting_main.h"
#include "statistics.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string label;
    std::string program;
    std::vector<std::string> settings; // NAME=VALUE added to the environment
};

struct Medians {
    double wall_ms = 0;
    double cpu_ms = 0;
    double peak_mib = 0;
};

struct Samples {
    std::vector<double> wall_ms, cpu_ms, peak_mib;
};

// One run of the case, its output to /dev/null.
void RunOnce(const Case &c, Samples &samples)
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
    samples.wall_ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    samples.cpu_ms.push_back(Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime));
    // KiB on Linux; glibc declares the field inside a union.
    samples.peak_mib.push_back(
        static_cast<double>(usage.ru_maxrss) / // NOLINT(cppcoreguidelines-pro-type-union-access)
        1024.0);
}

// Runs the cases in turn, runs times each. Each round starts one case
// further on, so that every case follows every other equally often: a run
// is faster after a quick one.
std::vector<Samples> Sample(const std::vector<Case> &cases, int runs)
{
    std::vector<Samples> samples(cases.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const std::size_t i = (static_cast<std::size_t>(run) + k) % cases.size();
            RunOnce(cases[i], samples[i]);
        }
        ShowProgress("rounds", run + 1, runs);
    }
    return samples;
}

std::vector<Medians> MediansOf(const std::vector<Samples> &samples)
{
    std::vector<Medians> medians;
    medians.reserve(samples.size());
    std::transform(samples.begin(), samples.end(), std::back_inserter(medians),
                   [](const Samples &s) {
                       return Medians{Median(s.wall_ms), Median(s.cpu_ms), Median(s.peak_mib)};
                   });
    return medians;
}

void PrintHeader(const char *ratio_of)
{
    std::printf("| case | environment | wall ms | CPU ms | wall %s | CPU %s |\n", ratio_of,
                ratio_of);
    std::printf("|---|---|---:|---:|---:|---:|\n");
}

void PrintRow(const Case &c, const Medians &m, const Medians &base)
{
    std::string env;
    for (const std::string &s : c.settings) {
        env += (env.empty() ? "" : " ") + s;
    }
    std::printf("| %s | %s | %.2f | %.2f | %.2fx | %.2fx |\n", c.label.c_str(),
                env.empty() ? "default" : env.c_str(), m.wall_ms, m.cpu_ms,
                m.wall_ms / base.wall_ms, m.cpu_ms / base.cpu_ms);
}

// Peak memory is one sentence, not a column: it hardly differs between cases.
void PrintPeakMemory(const std::vector<double> &peak_mib)
{
    const auto [low, high] = std::minmax_element(peak_mib.begin(), peak_mib.end());
    std::printf("\nPeak resident memory (median per case): %.1f to %.1f MiB across the cases.\n",
                *low, *high);
}

void WholeRun(int runs, const std::string &reference, const std::vector<std::string> &programs)
{
    std::printf("Whole runs, medians of %d runs each, the programs in rotating order; ratios "
                "against the sequential reference in the same environment.\n\n",
                runs);
    PrintHeader("/ reference");
    std::vector<double> peak_mib;
    for (const std::vector<std::string> &settings :
         {std::vector<std::string>{}, std::vector<std::string>{"OMP_WAIT_POLICY=passive"}}) {
        std::vector<Case> cases{{"sequential reference", reference, settings}};
        for (const std::string &named : programs) {
            const std::size_t equals = named.find('=');
            if (equals == std::string::npos) {
                throw std::runtime_error("expected NAME=PROGRAM, got " + named);
            }
            cases.push_back({named.substr(0, equals), named.substr(equals + 1), settings});
        }
        const std::vector<Medians> m = MediansOf(Sample(cases, runs));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            PrintRow(cases[i], m[i], m[0]);
            peak_mib.push_back(m[i].peak_mib);
        }
    }
    PrintPeakMemory(peak_mib);
}

} // namespace

int Main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int runs = !args.empty() ? std::atoi(args[0].c_str()) : 0;
    if (args.size() < 3 || runs <= 0) {
        std::fprintf(stderr, "usage: whole_runs RUNS REFERENCE NAME=PROGRAM...\n");
        return EXIT_FAILURE;
    }
    WholeRun(runs, args[1], {args.begin() + 2, args.end()});
    return EXIT_SUCCESS;
}

int main(int argc, char **argv)
{
    return ReportingMain("whole_runs", Main, argc, argv);
}
