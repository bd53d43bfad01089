#ifndef PARITY_COUNT_TESTS_CONSTRUCT_OBSERVER_H
#define PARITY_COUNT_TESTS_CONSTRUCT_OBSERVER_H

// What the OpenMP runtime was asked for, and did, in the parallel regions
// that a piece of code started, as the runtime's own entries saw them: GCC's
// libgomp through its entry points, wrapped at link time; LLVM's libomp
// through its tools interface. The code under test carries no hook of its
// own.

#include <cstdint>
#include <functional>
#include <vector>

// A local of the forking thread that a region received by address, and the
// int that it held at the join.
struct SharedInt {
    std::uintptr_t address;
    int value;
};

struct Regions {
    int started = 0;           // parallel regions
    int requested_threads = 0; // team size that the last one asked for
    int team_threads = 0;      // threads that ran a region's body, over all of them
    int sections = 0;          // sections of the last sections construct; 0 for none
    // Of what the last region's body received, the words that point into the
    // forking thread's stack: the shared locals of the function that forked.
    std::vector<SharedInt> shared_locals;
};

// False where this build does not watch its runtime (the thread sanitizer
// build, whose tools slot Archer holds; MSVC).
bool RegionsAreObservable();

// Whether Regions::shared_locals is filled: only where the entry that starts
// a region is wrapped (libgomp's), since the tools interface does not show
// what a region's body receives.
bool SharedLocalsAreObservable();

// Runs fn on the calling thread and returns what its regions did.
Regions ObserveRegions(const std::function<void()> &fn);

// For the runtime-specific half, from whichever thread the runtime calls it
// on.
namespace construct_observer {
bool Watching();
void CountRegion(int requested_threads);
void CountSections(int sections);
void CountThread(); // a thread of the team starts a region's body
// At the join, on the forking thread: the words that the last region's body
// received.
void RecordSharedLocals(const std::uintptr_t *words, int count);
} // namespace construct_observer

#endif
