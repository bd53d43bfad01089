#include "timed_events.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

namespace {

// Written from every thread of a team, a slot each, and read on the calling
// thread once fn has returned: the join orders the writes before the read.
struct Recording {
    std::atomic<bool> on{false};
    std::atomic<int> count{0};
    std::array<TimedEvent, 4096> events{};
};

Recording &TheRecording()
{
    static Recording recording;
    return recording;
}

} // namespace

std::vector<TimedEvent> WatchTimed(const std::function<void()> &fn)
{
    Recording &r = TheRecording();
    r.count = 0;
    r.on = true;
    fn();
    r.on = false;
    const std::size_t n = std::min(static_cast<std::size_t>(r.count.load()), r.events.size());
    return {r.events.begin(), r.events.begin() + static_cast<std::ptrdiff_t>(n)};
}

int TeamOf(const std::vector<TimedEvent> &events)
{
    int team = 0;
    for (const TimedEvent &e : events) {
        if (e.kind == EventKind::Fork) {
            team = 0;
        } else if (e.kind == EventKind::Enter) {
            ++team;
        }
    }
    return team;
}

namespace runtime_events {

bool Watching()
{
    return TheRecording().on;
}

void Record(EventKind kind, int thread, int first, int last)
{
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    Recording &r = TheRecording();
    const int slot = r.count.fetch_add(1);
    if (slot < static_cast<int>(r.events.size())) {
        r.events.at(static_cast<std::size_t>(slot)) =
            TimedEvent{kind, thread, first, last, ns, sched_getcpu()};
    }
}

void RecordSharedLocals(const std::uintptr_t * /*words*/, int /*count*/) {}

} // namespace runtime_events
