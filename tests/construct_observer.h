#ifndef PARITY_COUNT_TESTS_CONSTRUCT_OBSERVER_H
#define PARITY_COUNT_TESTS_CONSTRUCT_OBSERVER_H

#include <cstdint>
#include <functional>

// What the OpenMP runtime was asked for, and did, in the parallel regions
// that a piece of code started, counted from the runtime's own events
// (openmp_runtime/), so the code under test carries no hook of its own.
struct Regions {
    int started = 0;           // parallel regions
    int requested_threads = 0; // team size that the last one asked for
    int team_threads = 0;      // threads that ran a region's body, over all of them
    int sections = 0;          // sections of the last sections construct; 0 for none
    // The last region's shared variables in the forking function's frame:
    // for the worker, the two counters' addresses, in either order.
    std::uintptr_t first_argument = 0;
    std::uintptr_t second_argument = 0;
};

// False where this build does not watch its runtime.
bool RegionsAreObservable();

// Runs fn on the calling thread and returns what its regions did.
Regions ObserveRegions(const std::function<void()> &fn);

#endif
