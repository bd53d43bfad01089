#ifndef PARITY_COUNT_RUNTIME_OBSERVER_H
#define PARITY_COUNT_RUNTIME_OBSERVER_H

// The parallel regions that a piece of code starts, event by event, as the
// OpenMP runtime's own entries see them (runtime_events.h): the code watched
// carries no hook of its own.

#include "runtime_events.h"

#include <cstdint>
#include <functional>
#include <vector>

struct RuntimeEvent {
    EventKind kind;
    int thread; // its number in the team; 0 for the forking thread
    int first;
    int last;
    long long ns; // when it came, by the steady clock
    int cpu;      // the processor that its thread ran on then; -1 where unknown
};

// A local of the forking thread that a region received by address, and the
// int that it held at the join.
struct SharedInt {
    std::uintptr_t address;
    int value;
};

struct Observation {
    std::vector<RuntimeEvent> events; // in the order recorded, at most 4096
    // The words of the last region's arguments that point into the forking
    // thread's stack: the shared locals of the function that forked. Only
    // libgomp shows them (its entry receives the block); elsewhere empty.
    std::vector<SharedInt> shared_locals;
};

// Runs fn on the calling thread and returns what its regions did.
Observation WatchRuntime(const std::function<void()> &fn);

#endif
