// GCC's libgomp has no tools interface: the test program is linked with
// --wrap for the entries that start a parallel region, so every call to
// them, the worker's included, passes through here on its way to libgomp.
#include "construct_observer.h"

#include <omp.h>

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
    bool watched;
};

// Runs on every thread of the team.
void CountedBody(void *body)
{
    const Body &b = *static_cast<const Body *>(body);
    if (b.watched) {
        region_events::ThreadBegan();
    }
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
    Body body{fn, data, region_events::Started(Requested(num_threads))};
    __real_GOMP_parallel(CountedBody, &body, num_threads, flags);
}

void __wrap_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags)
{
    Body body{fn, data, region_events::Started(Requested(num_threads))};
    region_events::SectionsBegan(static_cast<int>(count));
    __real_GOMP_parallel_sections(CountedBody, &body, num_threads, count, flags);
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

bool RegionsAreObservable()
{
    return true;
}
