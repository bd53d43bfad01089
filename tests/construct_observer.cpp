#include "construct_observer.h"

#include <atomic>

namespace {

// Written from every thread of a team, read on the calling thread after fn.
struct Recording {
    std::atomic<bool> on{false};
    std::atomic<int> started{0};
    std::atomic<int> requested_threads{0};
    std::atomic<int> team_threads{0};
    std::atomic<int> sections{0};
};

Recording &TheRecording()
{
    static Recording recording;
    return recording;
}

} // namespace

Regions ObserveRegions(const std::function<void()> &fn)
{
    Recording &r = TheRecording();
    r.started = 0;
    r.requested_threads = 0;
    r.team_threads = 0;
    r.sections = 0;
    r.on = true;
    fn();
    r.on = false;
    return Regions{r.started, r.requested_threads, r.team_threads, r.sections};
}

namespace region_events {

bool Started(int requested_threads)
{
    Recording &r = TheRecording();
    if (r.on) {
        ++r.started;
        r.requested_threads = requested_threads;
    }
    return r.on;
}

void ThreadBegan()
{
    ++TheRecording().team_threads;
}

void SectionsBegan(int count)
{
    Recording &r = TheRecording();
    if (r.on) {
        r.sections = count;
    }
}

} // namespace region_events
