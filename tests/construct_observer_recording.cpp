#include "construct_observer.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <atomic>
#include <cstring>

namespace {

// Filled while fn runs, from every thread of a team for team_threads, and
// read on the calling thread once fn has returned.
struct Observation {
    std::atomic<bool> on{false};
    std::atomic<int> team_threads{0};
    Regions regions;
};

Observation &TheObservation()
{
    static Observation observation;
    return observation;
}

std::uintptr_t AddressOf(const void *p)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): an address as a number
    return reinterpret_cast<std::uintptr_t>(p);
}

// Where this thread's stack ends, above its oldest frame; 0 where that
// cannot be read.
std::uintptr_t StackTop()
{
#ifdef _WIN32
    // The stack's committed pages are one region, from the lowest one in use
    // up to the top.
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

} // namespace

Regions ObserveRegions(const std::function<void()> &fn)
{
    Observation &o = TheObservation();
    o.regions = Regions{};
    o.team_threads = 0;
    o.on = true;
    fn();
    o.on = false;
    o.regions.team_threads = o.team_threads;
    return o.regions;
}

namespace construct_observer {

bool Watching()
{
    return TheObservation().on;
}

void CountRegion(int requested_threads)
{
    ++TheObservation().regions.started;
    TheObservation().regions.requested_threads = requested_threads;
}

void CountSections(int sections)
{
    TheObservation().regions.sections = sections;
}

void CountThread()
{
    ++TheObservation().team_threads;
}

void RecordSharedLocals(const std::uintptr_t *words, int count)
{
    // Every frame from this one up to the stack's top is live, the forking
    // function's among them: a word between the two is the address of one
    // of their locals, and safe to read.
    const int here = 0;
    const std::uintptr_t low = AddressOf(&here);
    const std::uintptr_t top = StackTop();
    std::vector<SharedInt> &found = TheObservation().regions.shared_locals;
    found.clear();
    for (int i = 0; i < count && top > low; ++i) {
        const std::uintptr_t word = words[i];
        if (word > low && word <= top - sizeof(int) && word % alignof(int) == 0) {
            int value = 0;
            // The word is a live local's address.
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
            std::memcpy(&value, reinterpret_cast<const void *>(word), sizeof value);
            found.push_back(SharedInt{word, value});
        }
    }
}

} // namespace construct_observer
