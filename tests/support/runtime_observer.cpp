#include "runtime_observer.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Written from every thread of a team, a slot each, and read on the calling
// thread once fn has returned: the join orders the writes before the read.
struct Recording {
    std::atomic<bool> on{false};
    std::atomic<int> count{0};
    std::array<RuntimeEvent, 4096> events{};
    std::vector<SharedInt> shared_locals;
};

Recording &TheRecording()
{
    static Recording recording;
    return recording;
}

std::uintptr_t AddressOf(const void *p)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an address as a number
    return reinterpret_cast<std::uintptr_t>(p);
}

// Where this thread's stack ends, above its oldest frame; 0 where unknown.
std::uintptr_t StackTop()
{
#ifdef _WIN32
    // The stack's committed pages are one region, up to the top.
    MEMORY_BASIC_INFORMATION region{};
    const int here = 0;
    if (VirtualQuery(&here, &region, sizeof region) == 0) {
        return 0;
    }
    return AddressOf(region.BaseAddress) + region.RegionSize;
#else
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    void *low = nullptr;
    std::size_t size = 0;
    const bool read = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    return read ? AddressOf(low) + size : 0;
#endif
}

// Whether the word addresses a local of a live frame of this thread: from
// this frame up to the stack's top, or, where AddressSanitizer moves locals
// to a fake stack of its own (as GCC 14's does by default), on that.
bool AddressesALiveLocal(std::uintptr_t word, std::uintptr_t low, std::uintptr_t top)
{
    if (word % alignof(int) != 0) {
        return false;
    }
    const bool on_this_stack = top > low && word > low && word <= top - sizeof(int);
#if defined(__SANITIZE_ADDRESS__)
    if (!on_this_stack) {
        void *fake_stack = __asan_get_current_fake_stack();
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
        void *local = reinterpret_cast<void *>(word);
        return fake_stack != nullptr &&
               __asan_addr_is_in_fake_stack(fake_stack, local, nullptr, nullptr) != nullptr;
    }
#endif
    return on_this_stack;
}

// The processor that this thread runs on; -1 where unknown.
int ThisProcessor()
{
#ifdef __linux__
    return sched_getcpu();
#else
    return -1;
#endif
}

} // namespace

Observation WatchRuntime(const std::function<void()> &fn)
{
    Recording &r = TheRecording();
    r.count = 0;
    r.shared_locals.clear();
    r.on = true;
    fn();
    r.on = false;
    const std::size_t n = std::min(static_cast<std::size_t>(r.count.load()), r.events.size());
    return Observation{{r.events.begin(), r.events.begin() + static_cast<std::ptrdiff_t>(n)},
                       r.shared_locals};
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
            RuntimeEvent{kind, thread, first, last, ns, ThisProcessor()};
    }
}

void RecordSharedLocals(const std::uintptr_t *words, int count)
{
    // Every frame from this one up to the stack's top is live, the forking
    // function's among them: a word between the two addresses a live local.
    const int here = 0;
    const std::uintptr_t low = AddressOf(&here);
    const std::uintptr_t top = StackTop();
    std::vector<SharedInt> &found = TheRecording().shared_locals;
    found.clear();
    for (int i = 0; i < count; ++i) {
        const std::uintptr_t word = words[i];
        if (AddressesALiveLocal(word, low, top)) {
            int value = 0;
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
            std::memcpy(&value, reinterpret_cast<const void *>(word), sizeof value);
            found.push_back(SharedInt{word, value});
        }
    }
}

} // namespace runtime_events
