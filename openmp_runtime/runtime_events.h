#ifndef PARITY_COUNT_OPENMP_RUNTIME_RUNTIME_EVENTS_H
#define PARITY_COUNT_OPENMP_RUNTIME_RUNTIME_EVENTS_H

// What the OpenMP runtime does in the parallel regions that a piece of code
// starts, event by event, as the runtime itself reports it: GCC's libgomp
// through its entry points, wrapped at link time; LLVM's libomp through its
// tools interface, and the entries that hand out a thread's share of the
// sections, wrapped. The code watched carries no hook of its own. Shared by
// the tests, which count what happened, and the benchmarks, which time it.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

enum class EventKind {
    Fork,      // the forking thread asks for a region of `first` threads
    Arguments, // the region's shared variables in the forking function's frame:
               // the first two such addresses that its body receives, `words`
    Enter,     // a thread of the team starts the region's body
    Sections,  // a sections construct of `first` sections begins
    Share,     // a thread is given sections `first` to `last`
    ShareDone, // the thread is done with them and asks for more, or leaves
    Leave,     // a thread has run the body and arrives at the join
    WaitBegin, // a thread starts to wait at the join's barrier (libomp)
    WaitEnd,   // the barrier lets it go (libomp)
    Join,      // the region is over for the forking thread
};

struct RuntimeEvent {
    EventKind kind;
    int thread; // its number in the team; 0 for the forking thread
    int first;
    int last;
    std::array<std::uintptr_t, 2> words;
    long long ns; // steady clock
    int cpu;      // the processor that the thread ran on then; -1 where unknown
};

// The runtime that this build watches ("libgomp", "libomp"), or nullptr
// where it watches none (the thread sanitizer build, whose tools slot
// Archer holds; MSVC).
const char *WatchedRuntime();

// Runs fn on the calling thread and returns the events of the regions that
// it started, in the order recorded: at most 4096 (none where no runtime is
// watched).
std::vector<RuntimeEvent> WatchRuntime(const std::function<void()> &fn);

// For the runtime-specific half: whether a region is being watched, and an
// event of it, from whichever thread the runtime reports it on.
namespace runtime_events {
bool Watching();
// Records, from the entry that starts a region, the words of what the body
// receives that point into the frames just above that entry's: the addresses
// of the forking function's locals, and not values or other data.
void RecordArguments(const std::uintptr_t *words, int count);
void Record(EventKind kind, int thread, int first = 0, int last = 0,
            std::array<std::uintptr_t, 2> words = {});
} // namespace runtime_events

#endif
