// One run of the construct as GCC's runtime carries it out: the fork, each
// thread's share of the region, which section each thread received and when
// it started and ended, and the join. Linked with --wrap for libgomp's
// entries, so the times come from the runtime's own calls, not from prints
// inside the sections; count_odd_even is the program's own, unchanged.
//
//   timeline BOUND RESULT.csv
//
// Calls count_odd_even(BOUND) once, in a fresh process as the program does,
// and writes one row per span, in microseconds from the fork:
//   span,thread,section,begin,end
// the region (fork to join, on the thread that forked), each thread's body
// and each section that a thread ran (0 the even count, 1 the odd one).
#include "count_odd_even.h"

#include <omp.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the linker's names
extern "C" {
void __real_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags);
unsigned __real_GOMP_sections_next();
}

namespace {

using Clock = std::chrono::steady_clock;

struct Event {
    int thread = 0;
    const char *name = "";
    int section = -1;
    Clock::time_point at;
};

// Written by each thread into slots of its own, read after the join.
struct Record {
    std::array<Event, 64> events;
    std::atomic<int> count{0};
    // The section that each thread is running, 1-based as libgomp counts;
    // 0 for none.
    std::array<unsigned, 64> running{};
};

Record &Events()
{
    static Record record;
    return record;
}

void Note(const char *name, int section)
{
    Record &r = Events();
    const int slot = r.count.fetch_add(1);
    if (slot < static_cast<int>(r.events.size())) {
        r.events[static_cast<std::size_t>(slot)] =
            Event{omp_get_thread_num(), name, section, Clock::now()};
    }
}

struct Body {
    void (*fn)(void *);
    void *data;
};

void TimedBody(void *body)
{
    const Body &b = *static_cast<const Body *>(body);
    Note("body_begin", -1);
    b.fn(b.data);
    Note("body_end", -1);
}

} // namespace

extern "C" {

void __wrap_GOMP_parallel_sections(void (*fn)(void *), void *data, unsigned num_threads,
                                   unsigned count, unsigned flags)
{
    Note("fork", -1);
    Body body{fn, data};
    __real_GOMP_parallel_sections(TimedBody, &body, num_threads, count, flags);
    Note("join", -1);
}

// Each thread asks for its next section here; the call ends the section
// that it ran before, and what it returns starts the next (0: none left).
unsigned __wrap_GOMP_sections_next()
{
    Record &r = Events();
    const auto thread = static_cast<std::size_t>(omp_get_thread_num());
    if (r.running[thread] != 0) {
        Note("section_end", static_cast<int>(r.running[thread]) - 1);
    }
    const unsigned section = __real_GOMP_sections_next();
    r.running[thread] = section;
    if (section != 0) {
        Note("section_begin", static_cast<int>(section) - 1);
    }
    return section;
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: timeline BOUND RESULT.csv\n");
        return EXIT_FAILURE;
    }
    const int bound = std::atoi(argv[1]);
    std::FILE *csv = std::fopen(argv[2], "w");
    if (csv == nullptr) {
        std::perror(argv[2]);
        return EXIT_FAILURE;
    }
    count_odd_even(bound);

    const Record &r = Events();
    const int n = r.count.load();
    if (n > static_cast<int>(r.events.size()) || n == 0 ||
        std::string_view(r.events[0].name) != "fork") {
        std::fprintf(stderr, "timeline: the region was not seen as expected\n");
        return EXIT_FAILURE;
    }
    const Clock::time_point fork = r.events[0].at;
    const auto micro = [fork](Clock::time_point t) {
        return std::chrono::duration<double, std::micro>(t - fork).count();
    };
    std::fprintf(csv, "span,thread,section,begin,end\n");
    // Each span from an event that begins it to the next on the same thread
    // that ends it.
    const auto spans = [&](const char *begin, const char *end, const char *span) {
        for (int i = 0; i < n; ++i) {
            const Event &b = r.events[static_cast<std::size_t>(i)];
            if (std::string_view(b.name) != begin) {
                continue;
            }
            for (int j = 0; j < n; ++j) {
                const Event &e = r.events[static_cast<std::size_t>(j)];
                if (std::string_view(e.name) == end && e.thread == b.thread &&
                    e.section == b.section && e.at >= b.at) {
                    std::fprintf(csv, "%s,%d,%d,%.3f,%.3f\n", span, b.thread, b.section,
                                 micro(b.at), micro(e.at));
                    break;
                }
            }
        }
    };
    spans("fork", "join", "region");
    spans("body_begin", "body_end", "body");
    spans("section_begin", "section_end", "section");
    return std::fclose(csv) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
