// GCC's libgomp has no tools interface: a program that links this is linked
// with --wrap for the entries that start a region, hand out sections and
// wait, so that every call to them, the second thread's too, passes through
// here on its way to libgomp.
#include "runtime_events.h"

#include <omp.h>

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

using runtime_events::Record;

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

// libgomp numbers the sections from 1, and 0 means that none is left.
unsigned HandedOut(unsigned section)
{
    const int index = static_cast<int>(section) - 1;
    Record(EventKind::HandOut, omp_get_thread_num(), index, index);
    return section;
}

template <class Start> void Region(void *data, unsigned num_threads, int sections, Start start)
{
    const bool watched = runtime_events::Watching();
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
    // addresses of the shared locals and the values of the firstprivate ones,
    // in the target's order. Only whole words that were written are read.
    constexpr int written_words = (2 * sizeof(void *) + sizeof(int)) / sizeof(std::uintptr_t);
    if (data != nullptr) {
        runtime_events::RecordSharedLocals(static_cast<const std::uintptr_t *>(data),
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
    if (!runtime_events::Watching()) {
        return __real_GOMP_sections_start(count);
    }
    if (omp_get_thread_num() == 0) {
        Record(EventKind::Sections, 0, static_cast<int>(count));
    }
    return HandedOut(__real_GOMP_sections_start(count));
}

// A thread asks here for its next section, having run the one before.
unsigned __wrap_GOMP_sections_next()
{
    if (!runtime_events::Watching()) {
        return __real_GOMP_sections_next();
    }
    return HandedOut(__real_GOMP_sections_next());
}

// The two ways out of a sections construct: with its own barrier, or
// without one, the region's join being the next wait.
void __wrap_GOMP_sections_end()
{
    if (runtime_events::Watching()) {
        Record(EventKind::SectionsEnd, omp_get_thread_num(), 1);
    }
    __real_GOMP_sections_end();
}

void __wrap_GOMP_sections_end_nowait()
{
    if (runtime_events::Watching()) {
        Record(EventKind::SectionsEnd, omp_get_thread_num(), 0);
    }
    __real_GOMP_sections_end_nowait();
}

void __wrap_GOMP_barrier()
{
    if (runtime_events::Watching()) {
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
