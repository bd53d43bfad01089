// GCC's libgomp has no tools interface: a program that links this is linked
// with --wrap for the two entries that start a region, so that every call
// to them passes through here on its way to libgomp.
#include "construct_observer.h"

#include <omp.h>

#include <cstdint>

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the linker's names
extern "C" {
void __real_GOMP_parallel(void (*fn)(void *), void *data, unsigned num_threads, unsigned flags);
void __real_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags);
}

namespace {

struct Body {
    void (*fn)(void *);
    void *data;
};

// Runs on every thread of the team.
void CountedBody(void *body)
{
    construct_observer::CountThread();
    const Body &b = *static_cast<const Body *>(body);
    b.fn(b.data);
}

// 0 asks for the calling thread's nthreads-var, which omp_set_num_threads sets.
int Requested(unsigned num_threads)
{
    return num_threads != 0 ? static_cast<int>(num_threads) : omp_get_max_threads();
}

} // namespace

extern "C" {

void __wrap_GOMP_parallel(void (*fn)(void *), void *data, unsigned num_threads, unsigned flags)
{
    if (!construct_observer::Watching()) {
        __real_GOMP_parallel(fn, data, num_threads, flags);
        return;
    }
    construct_observer::CountRegion(Requested(num_threads));
    Body body{fn, data};
    __real_GOMP_parallel(CountedBody, &body, num_threads, flags);
}

void __wrap_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags)
{
    if (!construct_observer::Watching()) {
        __real_GOMP_parallel_sections(fn, data, num_threads, count, flags);
        return;
    }
    construct_observer::CountRegion(Requested(num_threads));
    construct_observer::CountSections(static_cast<int>(count));
    Body body{fn, data};
    __real_GOMP_parallel_sections(CountedBody, &body, num_threads, count, flags);
    // GCC passes the body one block in the forking function's frame: the
    // addresses of the worker's two counters and the value of limit, in an
    // order of the target's (limit first on i386, last on x86-64). Only
    // whole words that were written are read: on a 64-bit target limit
    // shares its word with padding that never was.
    constexpr int written_words = (2 * sizeof(void *) + sizeof(int)) / sizeof(std::uintptr_t);
    if (data != nullptr) {
        construct_observer::RecordSharedLocals(static_cast<const std::uintptr_t *>(data),
                                               written_words);
    }
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

bool RegionsAreObservable()
{
    return true;
}

bool SharedLocalsAreObservable()
{
    return true;
}
