// GCC's libgomp has no tools interface: a program that links this is linked
// with --wrap for the entries that start a region and hand out sections, so
// that every call to them, the second thread's included, passes through
// here on its way to libgomp. The join's barrier is libgomp's own and reports
// nothing: a thread's wait there is seen only from its end of the body to
// the join.
#include "runtime_events.h"

#include <omp.h>

#include <array>

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the linker's names
extern "C" {
void __real_GOMP_parallel(void (*fn)(void *), void *data, unsigned num_threads, unsigned flags);
void __real_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags);
unsigned __real_GOMP_sections_next();
}

namespace {

using runtime_events::Record;

struct Body {
    void (*fn)(void *);
    void *data;
    bool watched;
};

// Runs on every thread of the team.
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

// Whether each thread of a watched region holds a section (libgomp numbers
// them from 1, and 0 means none is left).
std::array<bool, 256> &Holding()
{
    static std::array<bool, 256> holding{};
    return holding;
}

template <class Start> void Region(unsigned num_threads, Start start)
{
    const bool watched = runtime_events::Watching();
    if (watched) {
        Record(EventKind::Fork, 0, Requested(num_threads));
    }
    start(watched);
    if (watched) {
        Record(EventKind::Join, 0);
    }
}

} // namespace

extern "C" {

void __wrap_GOMP_parallel(void (*fn)(void *), void *data, unsigned num_threads, unsigned flags)
{
    Region(num_threads, [&](bool watched) {
        Body body{fn, data, watched};
        __real_GOMP_parallel(WatchedBody, &body, num_threads, flags);
    });
}

void __wrap_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags)
{
    Region(num_threads, [&](bool watched) {
        if (watched) {
            Record(EventKind::Sections, 0, static_cast<int>(count));
        }
        Body body{fn, data, watched};
        __real_GOMP_parallel_sections(WatchedBody, &body, num_threads, count, flags);
    });
}

// A thread asks here for its next section: the call ends the section that
// it ran before, and what it returns starts the next.
unsigned __wrap_GOMP_sections_next()
{
    if (!runtime_events::Watching()) {
        return __real_GOMP_sections_next();
    }
    const int thread = omp_get_thread_num();
    bool &holding = Holding()[static_cast<std::size_t>(thread) % Holding().size()];
    if (holding) {
        Record(EventKind::ShareDone, thread);
    }
    const unsigned section = __real_GOMP_sections_next();
    holding = section != 0;
    if (holding) {
        Record(EventKind::Share, thread, static_cast<int>(section) - 1,
               static_cast<int>(section) - 1);
    }
    return section;
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

const char *WatchedRuntime()
{
    return "libgomp";
}
