#ifndef PARITY_COUNT_RUNTIME_OBSERVER_H
#define PARITY_COUNT_RUNTIME_OBSERVER_H

// What the OpenMP runtime does in the parallel regions that a piece of code
// starts, event by event, as the runtime's own entries see it: GCC's libgomp
// through its entry points, wrapped at link time; LLVM's libomp through its
// tools interface and the entries that start a region, hand out a thread's
// share of the sections and wait at a barrier, wrapped. The code watched
// carries no hook of its own. The tests check the construct with it, and the
// laboratory times it.

#include <cstdint>
#include <functional>
#include <vector>

enum class EventKind {
    Fork,        // the forking thread asks for a region of `first` threads
    Enter,       // a thread of the team starts the region's body
    Sections,    // a sections construct of `first` sections begins
    Share,       // a thread is given sections `first` to `last`
    ShareDone,   // the thread is done with them and asks for more, or leaves
    SectionsEnd, // a thread leaves the sections; `first` is 1 where it waits there (libgomp)
    Barrier,     // a thread waits at a barrier inside the region's body
    Leave,       // a thread has run the body and arrives at the join's barrier
    WaitEnd,     // the join's barrier lets it go (libomp)
    Join,        // the region is over for the forking thread
};

struct RuntimeEvent {
    EventKind kind;
    int thread; // its number in the team; 0 for the forking thread
    int first;
    int last;
    long long ns; // steady clock
    int cpu;      // the processor that the thread ran on then; -1 where unknown
};

// A local of the forking thread that a region received by address, and the
// int that it held at the join.
struct SharedInt {
    std::uintptr_t address;
    int value;
};

struct Observation {
    std::vector<RuntimeEvent> events; // in the order recorded, at most 4096
    // Of what the last region's body received, the words that point into the
    // forking thread's stack: the shared locals of the function that forked.
    // Filled only where the entry that starts a region is wrapped (libgomp's):
    // the tools interface does not show what a region's body receives.
    std::vector<SharedInt> shared_locals;
};

// The runtime that this build watches: "libgomp", "libomp", or "" where it
// watches none (the thread sanitizer's build, whose tools slot Archer holds;
// MSVC's runtime, which offers neither way in).
const char *WatchedRuntime();

// Runs fn on the calling thread and returns what the regions that it
// started did.
Observation WatchRuntime(const std::function<void()> &fn);

// For the runtime-specific half, from whichever thread the runtime calls it
// on.
namespace runtime_observer {
bool Watching();
void Record(EventKind kind, int thread, int first = 0, int last = 0);
// At the join, on the forking thread: the words that the last region's body
// received.
void RecordSharedLocals(const std::uintptr_t *words, int count);
} // namespace runtime_observer

#endif
