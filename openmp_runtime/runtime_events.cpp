#include "runtime_events.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <limits>

namespace {

// Written from every thread of a team, a slot each, and read on the calling
// thread once fn has returned (the join orders the writes before the read).
struct Recording {
    std::atomic<bool> on{false};
    std::atomic<int> count{0};
    std::array<RuntimeEvent, 4096> events{};
};

std::uintptr_t AddressOf(const void *p)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an address as a number
    return reinterpret_cast<std::uintptr_t>(p);
}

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

void Record(EventKind kind, int thread, int first, int last, std::array<std::uintptr_t, 2> words)
{
    Recording &r = TheRecording();
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    const int slot = r.count.fetch_add(1);
    if (slot < static_cast<int>(r.events.size())) {
        r.events[static_cast<std::size_t>(slot)] =
            RuntimeEvent{kind, thread, first, last, words, ns, Processor()};
    }
}

void RecordArguments(const std::uintptr_t *words, int count)
{
    // This function's frame lies below the entry's, and the forking
    // function's just above that; 64 KiB is ample for the frames between.
    // A 32-bit stack may lie within that of the top of the address space,
    // where low + reach would wrap around to a small number.
    const int here = 0;
    const std::uintptr_t low = AddressOf(&here);
    constexpr std::uintptr_t reach = 65536;
    const std::uintptr_t high =
        low + std::min(reach, std::numeric_limits<std::uintptr_t>::max() - low);
    std::array<std::uintptr_t, 2> found{};
    std::size_t n = 0;
    for (int i = 0; i < count && n < found.size(); ++i) {
        if (words[i] > low && words[i] < high) {
            found[n++] = words[i];
        }
    }
    Record(EventKind::Arguments, 0, 0, 0, found);
}

} // namespace runtime_events
