#ifndef LAB_OBSERVER_TIMED_EVENTS_H
#define LAB_OBSERVER_TIMED_EVENTS_H

// The laboratory's recorder of the runtime's events (the product's
// runtime_events.h): each event with its time and the processor that its
// thread ran on then.

#include "runtime_events.h"

#include <functional>
#include <vector>

struct TimedEvent {
    EventKind kind;
    int thread; // its number in the team; 0 for the forking thread
    int first;
    int last;
    long long ns; // steady clock
    int cpu;      // -1 where unknown
};

// Runs fn on the calling thread and returns the events of the regions that
// it started, in the order recorded (at most 4096).
std::vector<TimedEvent> WatchTimed(const std::function<void()> &fn);

// The threads that entered the last region's body.
int TeamOf(const std::vector<TimedEvent> &events);

#endif
