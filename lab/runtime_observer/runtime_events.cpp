#include "runtime_events.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

namespace {

// Written from every thread of a team, a slot each, and read on the calling
// thread once fn has returned (the join orders the writes before the read).
struct Recording {
    std::atomic<bool> on{false};
    std::atomic<int> count{0};
    std::array<RuntimeEvent, 4096> events{};
};

int Processor()
{
#ifdef __linux__
    return sched_getcpu();
#else
    return -1;
#endif
}

Recording &TheRecording()
{
    static Recording recording;
    return recording;
}

} // namespace

std::vector<RuntimeEvent> WatchRuntime(const std::function<void()> &fn)
{
    Recording &r = TheRecording();
    r.count = 0;
    r.on = true;
    fn();
    r.on = false;
    const std::size_t n = std::min(static_cast<std::size_t>(r.count.load()), r.events.size());
    return {r.events.begin(), r.events.begin() + static_cast<std::ptrdiff_t>(n)};
}

namespace runtime_events {

bool Watching()
{
    return TheRecording().on;
}

void Record(EventKind kind, int thread, int first, int last)
{
    Recording &r = TheRecording();
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    const int slot = r.count.fetch_add(1);
    if (slot < static_cast<int>(r.events.size())) {
        r.events[static_cast<std::size_t>(slot)] =
            RuntimeEvent{kind, thread, first, last, ns, Processor()};
    }
}

} // namespace runtime_events
