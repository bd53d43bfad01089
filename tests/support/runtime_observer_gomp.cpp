// GCC's libgomp has no tools interface: a program that links this is linked
// with --wrap for the entries that start a region, hand out sections and
// wait, so that every call to them, the second thread's included, passes
// through here on its way to libgomp. The join's barrier is libgomp's own and
// reports nothing: a thread's wait there is seen only from its end of the
// body to the join.
#include "runtime_observer.h"

#include <omp.h>

#include <array>
#include <cstdint>

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the linker's names
extern "C" {
void __real_GOMP_parallel(void (*fn)(void *), void *data, unsigned num_threads, unsigned flags);
void __real_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags);
unsigned __real_GOMP_sections_start(unsigned count);
unsigned __real_GOMP_sections_next();
void __real_GOMP_sections_end();
void __real_GOMP_sections_end_nowait();
void __real_GOMP_barrier();
}

namespace {

using runtime_observer::Record;

struct Body {
    void (*fn)(void *);
    void *data;
    bool watched;
};

// Runs on every thread of the team; libgomp calls it with a void *.
// cppcheck-suppress constParameterCallback
void WatchedBody(void *body)
{
    const Body &b = *static_cast<const Body *>(body);
    if (b.watched) {
        Record(EventKind::Enter, omp_get_thread_num());
    }
    b.fn(b.data);
    if (b.watched) {
        Record(EventKind::Leave, omp_get_thread_num());
    }
}

// 0 asks for the calling thread's nthreads-var, which omp_set_num_threads sets.
int Requested(unsigned num_threads)
{
    return num_threads != 0 ? static_cast<int>(num_threads) : omp_get_max_threads();
}

// Whether each thread of a watched region holds a section.
std::array<bool, 256> &Holding()
{
    static std::array<bool, 256> holding{};
    return holding;
}

// A thread is handed section (libgomp numbers them from 1, and 0 means none
// is left); the one that it held before, if any, is done.
unsigned HandedOut(unsigned section)
{
    const int thread = omp_get_thread_num();
    bool &holding = Holding().at(static_cast<std::size_t>(thread) % Holding().size());
    if (holding) {
        Record(EventKind::ShareDone, thread);
    }
    holding = section != 0;
    if (holding) {
        const int index = static_cast<int>(section) - 1;
        Record(EventKind::Share, thread, index, index);
    }
    return section;
}

template <class Start> void Region(void *data, unsigned num_threads, int sections, Start start)
{
    const bool watched = runtime_observer::Watching();
    if (watched) {
        Record(EventKind::Fork, 0, Requested(num_threads));
        if (sections > 0) {
            Record(EventKind::Sections, 0, sections);
        }
    }
    start(watched);
    if (!watched) {
        return;
    }
    Record(EventKind::Join, 0);
    // GCC passes the body one block in the forking function's frame: the
    // addresses of the shared locals and the values of the firstprivate
    // ones, in an order of the target's (for the worker, limit first on
    // i386, last on x86-64). Only whole words that were written are read: on
    // a 64-bit target an int shares its word with padding that never was.
    constexpr int written_words = (2 * sizeof(void *) + sizeof(int)) / sizeof(std::uintptr_t);
    if (data != nullptr) {
        runtime_observer::RecordSharedLocals(static_cast<const std::uintptr_t *>(data),
                                             written_words);
    }
}

} // namespace

extern "C" {

void __wrap_GOMP_parallel(void (*fn)(void *), void *data, unsigned num_threads, unsigned flags)
{
    Region(data, num_threads, 0, [&](bool watched) {
        Body body{fn, data, watched};
        __real_GOMP_parallel(WatchedBody, &body, num_threads, flags);
    });
}

void __wrap_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags)
{
    Region(data, num_threads, static_cast<int>(count), [&](bool watched) {
        Body body{fn, data, watched};
        __real_GOMP_parallel_sections(WatchedBody, &body, num_threads, count, flags);
    });
}

// A sections construct inside a plain parallel region: each thread opens it
// here and is handed its first section.
unsigned __wrap_GOMP_sections_start(unsigned count)
{
    if (!runtime_observer::Watching()) {
        return __real_GOMP_sections_start(count);
    }
    if (omp_get_thread_num() == 0) {
        Record(EventKind::Sections, 0, static_cast<int>(count));
    }
    return HandedOut(__real_GOMP_sections_start(count));
}

// A thread asks here for its next section: the call ends the section that
// it ran before, and what it returns starts the next.
unsigned __wrap_GOMP_sections_next()
{
    if (!runtime_observer::Watching()) {
        return __real_GOMP_sections_next();
    }
    return HandedOut(__real_GOMP_sections_next());
}

// The two ways out of a sections construct: with the construct's own
// barrier, or without one, the region's join being the next wait.
void __wrap_GOMP_sections_end()
{
    if (runtime_observer::Watching()) {
        Record(EventKind::SectionsEnd, omp_get_thread_num(), 1);
    }
    __real_GOMP_sections_end();
}

void __wrap_GOMP_sections_end_nowait()
{
    if (runtime_observer::Watching()) {
        Record(EventKind::SectionsEnd, omp_get_thread_num(), 0);
    }
    __real_GOMP_sections_end_nowait();
}

void __wrap_GOMP_barrier()
{
    if (runtime_observer::Watching()) {
        Record(EventKind::Barrier, omp_get_thread_num());
    }
    __real_GOMP_barrier();
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

const char *WatchedRuntime()
{
    return "libgomp";
}
