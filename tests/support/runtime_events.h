#ifndef PARITY_COUNT_RUNTIME_EVENTS_H
#define PARITY_COUNT_RUNTIME_EVENTS_H

// What the OpenMP runtime's own entries report of a parallel region, and to
// whom: the runtime's half (runtime_observer_gomp.cpp, _ompt.cpp) calls
// these from whichever thread the runtime runs it on; a recorder defines
// them (runtime_observer.cpp for the tests; the laboratory has its own).

#include <cstdint>

enum class EventKind {
    Fork,        // the forking thread asks for a region of `first` threads
    Enter,       // a thread of the team starts the region's body
    Sections,    // a sections construct of `first` sections begins
    HandOut,     // a thread is given sections `first` to `last`, or none (-1)
    SectionsEnd, // a thread leaves a sections construct; `first` is 1 where it waits there
    Barrier,     // a thread waits at a barrier inside the region's body
    Leave,       // a thread has run the body and arrives at the join (libomp 14: or
                 // at a worksharing construct's barrier)
    Join,        // the region is over for the forking thread
};

namespace runtime_events {
bool Watching();
void Record(EventKind kind, int thread, int first = 0, int last = 0);
// At the join, on the forking thread: the words that the region's body got.
void RecordSharedLocals(const std::uintptr_t *words, int count);
} // namespace runtime_events

// The runtime watched: "libgomp", "libomp", or "" where none is (the thread
// sanitizer's build, whose tools slot Archer holds; MSVC's runtime).
const char *WatchedRuntime();

#endif
