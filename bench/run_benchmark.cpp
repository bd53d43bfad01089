// Times whole runs of programs from the outside, as a user's shell would see
// them: wall time, CPU time (user + system, every thread) and peak resident
// memory of each run, medians over runs that take turns between the programs
// compared, so that drift in the machine's state hits both alike.
//
//   run_benchmark whole-run RUNS REFERENCE NAME=PROGRAM...
//       programs that print the line (parity_count, a minimal program with
//       the same construct, builds on other runtimes) against a sequential
//       reference that prints it too, in the default environment and with
//       OMP_WAIT_POLICY=passive
//   run_benchmark speed-up RUNS TOP_BOUND_PROGRAM
//       the top-bound program on a team of two against a team of one
//       (OMP_THREAD_LIMIT=1), and two teams of one side by side as the
//       machine's ceiling
//
// Every run starts from this environment without the caller's settings
// (launch/callers_setting.h), plus those that the case sets. Prints a
// Markdown table.
#include "launch.h"
#include "median.h"
#include "progress.h"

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
#include <functional>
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
    int copies = 1;                    // processes started side by side in one run
};

struct Medians {
    double wall_ms = 0;
    double cpu_ms = 0;
    double peak_mib = 0;
};

struct Samples {
    std::vector<double> wall_ms, cpu_ms, peak_mib;
};

[[noreturn]] void Fail(const std::string &what)
{
    std::fprintf(stderr, "run_benchmark: %s\n", what.c_str());
    std::exit(EXIT_FAILURE);
}

// One run of the case's copies side by side, their output to /dev/null.
// CPU time adds up over the copies; peak memory is the largest copy's.
void RunOnce(Case &c, Samples &samples)
{
    const std::vector<std::string> env = EnvironmentWithoutCallersSettings(c.settings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids(static_cast<std::size_t>(c.copies));
    for (pid_t &pid : pids) {
        try {
            pid = Spawn({c.program}, env, &actions);
        } catch (const std::runtime_error &e) {
            Fail(e.what());
        }
    }
    posix_spawn_file_actions_destroy(&actions);

    const auto ms = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    double cpu_ms = 0;
    long peak_kib = 0;
    for (const pid_t pid : pids) {
        int status = 0;
        rusage usage{};
        while (wait4(pid, &status, 0, &usage) < 0) {
            if (errno != EINTR) {
                Fail(std::string("wait4: ") + std::strerror(errno));
            }
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Fail(c.program + " did not exit with 0");
        }
        cpu_ms += ms(usage.ru_utime) + ms(usage.ru_stime);
        // KiB on Linux; glibc declares the field inside a union.
        peak_kib =
            std::max(peak_kib, usage.ru_maxrss); // NOLINT(cppcoreguidelines-pro-type-union-access)
    }
    const auto stop = std::chrono::steady_clock::now();

    samples.wall_ms.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    samples.cpu_ms.push_back(cpu_ms);
    samples.peak_mib.push_back(static_cast<double>(peak_kib) / 1024.0);
}

// Runs the cases in turn, runs times each. Each round starts one case
// further on, so that every case follows every other equally often: a run
// is faster after a quick one.
std::vector<Samples> Sample(std::vector<Case> &cases, int runs)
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
                Fail("expected NAME=PROGRAM, got " + named);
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

// The median over rounds of numerator[r] / denominator[r]: the runs of one
// round see nearly the same machine, whose speed drifts between rounds, so
// this is steadier than a ratio of medians.
double MedianRatio(const std::vector<double> &numerator, const std::vector<double> &denominator)
{
    std::vector<double> ratios;
    ratios.reserve(numerator.size());
    std::transform(numerator.begin(), numerator.end(), denominator.begin(),
                   std::back_inserter(ratios), std::divides<>());
    return Median(ratios);
}

void SpeedUp(int runs, const std::string &program)
{
    std::printf("count_odd_even at the top bound, unoptimised, medians of %d runs each, "
                "the cases in turn; ratios against the team of one.\n\n",
                runs);
    PrintHeader("/ team of one");
    std::vector<Case> cases{
        {"team of one", program, {"OMP_THREAD_LIMIT=1"}},
        {"team of two", program, {}},
        {"two teams of one side by side", program, {"OMP_THREAD_LIMIT=1"}, 2},
    };
    const std::vector<Samples> samples = Sample(cases, runs);
    const std::vector<Medians> m = MediansOf(samples);
    std::vector<double> peak_mib;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        PrintRow(cases[i], m[i], m[0]);
        peak_mib.push_back(m[i].peak_mib);
    }
    PrintPeakMemory(peak_mib);

    // Two independent processes doing the whole count each show what two
    // cores of this machine give at best: the ceiling for the team of two.
    std::vector<double> double_work;
    std::transform(samples[0].wall_ms.begin(), samples[0].wall_ms.end(),
                   std::back_inserter(double_work), [](double ms) { return 2 * ms; });
    std::printf("\nSpeed-up of the team of two (wall time, median of the per-round ratios): "
                "%.2fx; the machine's ceiling, from two teams of one side by side: %.2fx\n",
                MedianRatio(samples[0].wall_ms, samples[1].wall_ms),
                MedianRatio(double_work, samples[2].wall_ms));
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int runs = args.size() >= 2 ? std::atoi(args[1].c_str()) : 0;
    if (args.size() >= 4 && args[0] == "whole-run" && runs > 0) {
        WholeRun(runs, args[2], {args.begin() + 3, args.end()});
    } else if (args.size() == 3 && args[0] == "speed-up" && runs > 0) {
        SpeedUp(runs, args[2]);
    } else {
        std::fprintf(stderr, "usage: run_benchmark whole-run RUNS REFERENCE NAME=PROGRAM...\n"
                             "       run_benchmark speed-up RUNS TOP_BOUND_PROGRAM\n");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
