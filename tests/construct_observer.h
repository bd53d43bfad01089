#ifndef PARITY_COUNT_TESTS_CONSTRUCT_OBSERVER_H
#define PARITY_COUNT_TESTS_CONSTRUCT_OBSERVER_H

#include <functional>

// What the OpenMP runtime was asked for, and did, in the parallel regions
// that a piece of code started. Seen at the runtime's own entry points (the
// OpenMP tools interface with LLVM's runtime, linker-wrapped entries with
// GCC's), so the code under test carries no hook of its own.
struct Regions {
    int started = 0;           // parallel regions
    int requested_threads = 0; // team size that the last one asked for
    int team_threads = 0;      // threads that ran a region's body, over all of them
    int sections = 0;          // sections of the last sections construct; 0 for none
};

// False where this build has no way to watch the runtime (the thread
// sanitizer build, whose runtime tool slot Archer holds; MSVC).
bool RegionsAreObservable();

// Runs fn on the calling thread and returns what its regions did.
Regions ObserveRegions(const std::function<void()> &fn);

// For the runtime-specific half: called from the runtime's entry points, on
// whichever thread they run. Started says whether the region is being
// watched; only the threads of such a region are passed to ThreadBegan (a
// thread of an earlier region may be late to start).
namespace region_events {
bool Started(int requested_threads);
void ThreadBegan();
void SectionsBegan(int count);
} // namespace region_events

#endif
