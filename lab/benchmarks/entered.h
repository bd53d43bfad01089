#ifndef LAB_BENCHMARKS_ENTERED_H
#define LAB_BENCHMARKS_ENTERED_H

#include "runtime_observer.h"

#include <array>
#include <cstddef>
#include <vector>

// Who entered the last region's body, as the runtime's events tell it: how
// many threads did, and the processor on which threads 0 and 1 each entered
// it (-1 for one that did not, or where the processor is unknown).
struct Entered {
    int team = 0;
    std::array<int, 2> cpus{-1, -1};
};

inline Entered EnteredOf(const std::vector<RuntimeEvent> &events)
{
    Entered entered;
    for (const RuntimeEvent &e : events) {
        if (e.kind == EventKind::Fork) {
            entered = Entered{};
        } else if (e.kind == EventKind::Enter) {
            ++entered.team;
            if (e.thread >= 0 && e.thread < 2) {
                entered.cpus.at(static_cast<std::size_t>(e.thread)) = e.cpu;
            }
        }
    }
    return entered;
}

#endif
