// What a shared cache line costs, as exercise 3 of the README shows it:
// docs/exercises/false-sharing.cpp's loop, which writes its counter at every
// step, in the two sections of a team of two, with the two counters on
// 128-byte blocks of their own, as the product keeps them, or side by side
// in one cache line:
//
//   false_sharing DIRECTORY [--quick]
//       rounds of the two layouts, one call each, in turn: samples.csv,
//       with each call's team and each thread's processor as it began
//
// --quick: a small bound and two rounds.
#include "entered.h"
#include "record.h"
#include "reporting_main.h"
#include "runtime_observer.h"

#include <omp.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The exercise's loop: each step reads and writes the counter in memory.
void CountInMemory(int first, int limit, volatile int &counter)
{
    counter = 0;
    for (int n = first; n <= limit; n += 2) {
        counter = counter + 1;
    }
}

// The two layouts; Count uses their members, which cppcheck does not see
// through the template.
struct Apart {
    alignas(128) int gerade;   // cppcheck-suppress unusedStructMember
    alignas(128) int ungerade; // cppcheck-suppress unusedStructMember
};

struct Adjacent {
    alignas(64) int gerade; // cppcheck-suppress unusedStructMember
    int ungerade;           // cppcheck-suppress unusedStructMember
};

template <class Counters> int Count(int limit)
{
    Counters counters{};
    omp_set_num_threads(2);
#pragma omp parallel sections default(none) shared(counters) firstprivate(limit)
    {
#pragma omp section
        CountInMemory(0, limit, counters.gerade);
#pragma omp section
        CountInMemory(1, limit, counters.ungerade);
    }
    return counters.gerade + counters.ungerade;
}

struct Layout {
    const char *name;
    int (*count)(int limit);
};

int Main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool quick = args.size() == 2 && args[1] == "--quick";
    if (args.size() != 1 && !quick) {
        std::fprintf(stderr, "usage: false_sharing DIRECTORY [--quick]\n");
        return 2;
    }
    const int bound = quick ? 1 << 20 : 1 << 28;
    const int rounds = quick ? 2 : 15;
    const std::array<Layout, 2> layouts{Layout{"apart", Count<Apart>},
                                        Layout{"adjacent", Count<Adjacent>}};
    const std::string path = args[0] + "/samples.csv";
    std::FILE *samples = OpenTable(path, Compiler() + " with " + WatchedRuntime(),
                                   "bound,round,layout,ns,threads,cpu0,cpu1");
    for (const Layout &layout : layouts) {
        layout.count(bound); // the team formed, the pages touched
    }
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const Layout &layout = layouts.at(static_cast<std::size_t>((r + k) % 2));
            int total = 0;
            const auto start = std::chrono::steady_clock::now();
            const std::vector<RuntimeEvent> events =
                WatchRuntime([&total, &layout, bound] { total = layout.count(bound); }).events;
            const double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                    .count();
            if (total != bound + 1) {
                std::fprintf(stderr, "false_sharing: counted %d of %d\n", total, bound + 1);
                return EXIT_FAILURE;
            }
            const Entered entered = EnteredOf(events);
            std::fprintf(samples, "%d,%d,%s,%.0f,%d,%d,%d\n", bound, r, layout.name, ns,
                         entered.team, entered.cpus[0], entered.cpus[1]);
        }
    }
    CloseTable(samples, path);
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char **argv)
{
    return ReportingMain("false_sharing", Main, argc, argv);
}
