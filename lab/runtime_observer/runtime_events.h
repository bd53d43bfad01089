#ifndef LAB_RUNTIME_OBSERVER_RUNTIME_EVENTS_H
#define LAB_RUNTIME_OBSERVER_RUNTIME_EVENTS_H

// What the OpenMP runtime does in the parallel regions that a piece of code
// starts, event by event, as the runtime itself reports it: GCC's libgomp
// through its entry points, wrapped at link time; LLVM's libomp through its
// tools interface, and the entries that start a region and hand out a
// thread's share of the sections, wrapped. The code watched carries no hook
// of its own. The benchmarks time the construct with it.

#include <functional>
#include <vector>

enum class EventKind {
    Fork,      // the forking thread asks for a region of `first` threads
    Enter,     // a thread of the team starts the region's body
    Sections,  // a sections construct of `first` sections begins
    Share,     // a thread is given sections `first` to `last`
    ShareDone, // the thread is done with them and asks for more, or leaves
    Leave,     // a thread has run the body and arrives at the join's barrier
    WaitEnd,   // the barrier lets it go (libomp)
    Join,      // the region is over for the forking thread
};

struct RuntimeEvent {
    EventKind kind;
    int thread; // its number in the team; 0 for the forking thread
    int first;
    int last;
    long long ns; // steady clock
    int cpu;      // the processor that the thread ran on then; -1 where unknown
};

// The runtime that this build watches: "libgomp" or "libomp".
const char *WatchedRuntime();

// Runs fn on the calling thread and returns the events of the regions that
// it started, in the order recorded: at most 4096.
std::vector<RuntimeEvent> WatchRuntime(const std::function<void()> &fn);

// For the runtime-specific half: whether a region is being watched, and an
// event of it, from whichever thread the runtime reports it on.
namespace runtime_events {
bool Watching();
void Record(EventKind kind, int thread, int first = 0, int last = 0);
} // namespace runtime_events

#endif
