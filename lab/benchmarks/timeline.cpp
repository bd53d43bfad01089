// One run of the construct as the OpenMP runtime carries it out, in a fresh
// process as the program runs it, told by the runtime's own events
// (tests/support/runtime_observer.h): count_odd_even is the program's own,
// unchanged, and nothing inside the sections is timed by the sections.
//
//   timeline BOUND EVENTS.csv [SPANS.csv]
//       calls count_odd_even(BOUND) once and writes each event, in µs from
//       the fork, with the processor that the thread ran on:
//       event,thread,first,last,us,cpu
//       and, for the picture (lab/pictures/timeline.gp), what each thread did from
//       when to when: kind,lane,begin,end,text (see Spans)
//   timeline handouts RUNS HANDOUTS.csv
//       runs the above RUNS times at the bound 12, each in a process of its
//       own, and writes for each run which thread took which section, the
//       time from the fork to the join, and whether both threads began the
//       region's body on one processor:
//       run,handout,fork_to_join_us,one_processor
#include "count_odd_even.h"
#include "record.h"
#include "reporting_main.h"
#include "runtime_observer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The CSV's name of each kind of event, in EventKind's order.
constexpr std::array<const char *, 8> kEventNames{"fork",         "enter",   "sections", "hand_out",
                                                  "sections_end", "barrier", "leave",    "join"};
static_assert(kEventNames.size() == static_cast<std::size_t>(EventKind::Join) + 1,
              "a name for every kind of event");

const char *Name(EventKind kind)
{
    return kEventNames.at(static_cast<std::size_t>(kind));
}

// What each thread did from when to when, in µs from the fork:
//   starting      from the fork until the thread starts the region's body
//   body          from then until it has run the body and arrives at the
//                 join's barrier, sections and all
//   section0/1    one section, from its hand-out to the thread's next
//                 request or its arrival at the join
//   sections      both sections handed out at once (nothing in between)
//   wait_derived  at the join's barrier, until the join (the runtimes report
//                 no end of the wait that comes before it)
//   fork, join    the region's ends, on the forking thread
//   lane          the thread and the processors that it ran on
//   zoom          where spans too short to see at the scale of the whole
//                 run lie together: a window for the picture to enlarge
//   bound         the bound of the call, in its begin and end
//   caption       the panel's title: the bound, and where both threads ran
//                 on one processor as they began or as they ended
struct Span {
    double begin;
    double end;
};

// Windows around the spans narrower than 1% of the run, those closer than
// 2% of it to each other in one; at most two, the widest spans' first.
std::vector<Span> Zooms(std::vector<Span> spans, double run)
{
    std::sort(spans.begin(), spans.end(),
              [](const Span &a, const Span &b) { return a.begin < b.begin; });
    std::vector<Span> zooms;
    for (const Span &s : spans) {
        if (s.end - s.begin >= 0.01 * run) {
            continue;
        }
        if (!zooms.empty() && s.begin - zooms.back().end < 0.02 * run) {
            zooms.back().end = std::max(zooms.back().end, s.end);
        } else {
            zooms.push_back(s);
        }
    }
    for (Span &z : zooms) {
        const double pad = std::max(0.15 * (z.end - z.begin), 0.05);
        z.begin -= pad;
        z.end += pad;
    }
    if (zooms.size() > 2) {
        zooms.resize(2);
    }
    return zooms;
}

// The bound as the picture says it: 12, or 2^{26} = 67108864 for a power of
// two (gnuplot's enhanced text writes the exponent raised).
std::string BoundText(int bound)
{
    int power = 0;
    while (power < 31 && (1LL << power) < bound) {
        ++power;
    }
    if (bound >= 1024 && (1LL << power) == bound) {
        return "2^{" + std::to_string(power) + "} = " + std::to_string(bound);
    }
    return std::to_string(bound);
}

void WriteSpans(std::FILE *csv, const std::vector<RuntimeEvent> &events, long long fork, int bound)
{
    const auto us = [fork](long long ns) { return static_cast<double>(ns - fork) / 1e3; };
    std::fprintf(csv, "kind,lane,begin,end,text\n");
    std::map<int, RuntimeEvent> handed; // each thread's share, until its next request
    std::map<int, long long> entered;
    std::map<int, long long> left;
    std::map<int, std::string> cpus;
    // Each thread's processor as it entered the body, and as it left it.
    std::map<int, int> cpu_entering;
    std::map<int, int> cpu_leaving;
    long long join = fork;
    std::vector<Span> drawn;
    const auto span = [&](const char *kind, int lane, long long from, long long to,
                          const std::string &text) {
        std::fprintf(csv, "%s,%d,%.3f,%.3f,%s\n", kind, lane, us(from), us(to), text.c_str());
        drawn.push_back(Span{us(from), us(to)});
    };
    // The share that a thread held ends where it asks again or leaves.
    const auto share_ends = [&](int thread, long long at) {
        const auto held = handed.find(thread);
        if (held == handed.end()) {
            return;
        }
        const RuntimeEvent &s = held->second;
        if (s.first == s.last) {
            span(s.first == 0 ? "section0" : "section1", thread, s.ns, at,
                 "section " + std::to_string(s.first));
        } else {
            span("sections", thread, s.ns, at, "sections 0 and 1");
        }
        handed.erase(held);
    };
    for (const RuntimeEvent &e : events) {
        const std::string cpu = std::to_string(e.cpu);
        std::string &seen = cpus[e.thread];
        if (e.cpu >= 0 && (seen.empty() || seen.substr(seen.rfind(' ') + 1) != cpu)) {
            seen += (seen.empty() ? "CPU " : " then ") + cpu;
        }
        switch (e.kind) {
        case EventKind::Enter:
            span("starting", e.thread, fork, e.ns, "");
            entered[e.thread] = e.ns;
            cpu_entering[e.thread] = e.cpu;
            break;
        case EventKind::HandOut:
            share_ends(e.thread, e.ns);
            if (e.first >= 0) {
                handed[e.thread] = e;
            }
            break;
        case EventKind::Leave:
            share_ends(e.thread, e.ns);
            span("body", e.thread, entered[e.thread], e.ns, "");
            left[e.thread] = e.ns;
            cpu_leaving[e.thread] = e.cpu;
            break;
        case EventKind::Join:
            join = e.ns;
            break;
        default:
            break;
        }
    }
    for (const auto &[thread, ns] : left) {
        span("wait_derived", thread, ns, join, "");
    }
    std::fprintf(csv, "fork,0,0,0,\njoin,0,%.3f,%.3f,\n", us(join), us(join));
    drawn.push_back(Span{us(join), us(join)}); // the join is a mark too
    const std::vector<Span> zooms = Zooms(drawn, us(join));
    for (std::size_t z = 0; z < zooms.size(); ++z) {
        std::fprintf(csv, "zoom,%zu,%.3f,%.3f,\n", z, zooms[z].begin, zooms[z].end);
    }
    for (const auto &[thread, seen] : cpus) {
        std::fprintf(csv, "lane,%d,0,0,%s on %s\n", thread,
                     thread == 0 ? "main thread" : "second thread", seen.c_str());
    }
    std::string caption = "the bound " + BoundText(bound);
    const auto both_on = [](std::map<int, int> &cpu) {
        return cpu.count(0) == 1 && cpu.count(1) == 1 && cpu[0] >= 0 && cpu[0] == cpu[1];
    };
    if (both_on(cpu_entering)) {
        caption += " — both threads beginning on CPU " + std::to_string(cpu_entering[0]);
    }
    if (both_on(cpu_leaving)) {
        caption += both_on(cpu_entering)
                       ? " and ending on it"
                       : " — both threads ending on CPU " + std::to_string(cpu_leaving[0]);
    }
    std::fprintf(csv, "bound,0,%d,%d,\ncaption,0,0,0,%s\n", bound, bound, caption.c_str());
}

int OneRun(int bound, const char *path, const char *spans_path)
{
    const std::vector<RuntimeEvent> events =
        WatchRuntime([bound] { count_odd_even(bound); }).events;
    std::fflush(stdout);
    const auto fork_event = std::find_if(events.begin(), events.end(), [](const RuntimeEvent &e) {
        return e.kind == EventKind::Fork;
    });
    if (fork_event == events.end()) {
        std::fprintf(stderr, "timeline: the region was not seen as expected\n");
        return EXIT_FAILURE;
    }
    std::FILE *csv = std::fopen(path, "w");
    if (csv == nullptr) {
        std::perror(path);
        return EXIT_FAILURE;
    }
    std::fprintf(csv, "event,thread,first,last,us,cpu\n");
    for (const RuntimeEvent &e : events) {
        std::fprintf(csv, "%s,%d,%d,%d,%.3f,%d\n", Name(e.kind), e.thread, e.first, e.last,
                     static_cast<double>(e.ns - fork_event->ns) / 1e3, e.cpu);
    }
    if (std::fclose(csv) != 0) {
        return EXIT_FAILURE;
    }
    if (spans_path == nullptr) {
        return EXIT_SUCCESS;
    }
    std::FILE *spans = std::fopen(spans_path, "w");
    if (spans == nullptr) {
        std::perror(spans_path);
        return EXIT_FAILURE;
    }
    WriteSpans(spans, events, fork_event->ns, bound);
    return std::fclose(spans) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

// One run's events, as another process wrote them.
struct Share {
    int thread;
    int first;
    int last;
};
struct Run {
    std::vector<Share> shares; // in order
    double fork_to_join_us = -1;
    std::array<int, 2> began{-1, -1}; // each thread's processor as it began
};

Run ReadRun(int fd)
{
    std::string text;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(n));
    }
    Run run;
    std::size_t at = text.find('\n') + 1; // after the header
    while (at > 0 && at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? 0 : end + 1;
        std::array<char, 16> event{};
        int thread = 0;
        int first = 0;
        int last = 0;
        double us = 0;
        int cpu = -1;
        // NOLINTNEXTLINE(cert-err34-c): a line that does not parse is skipped
        if (std::sscanf(line.c_str(), "%15[a-z_],%d,%d,%d,%lf,%d", event.data(), &thread, &first,
                        &last, &us, &cpu) != 6) {
            continue;
        }
        if (std::strcmp(event.data(), "hand_out") == 0 && first >= 0) {
            run.shares.push_back(Share{thread, first, last});
        } else if (std::strcmp(event.data(), "join") == 0) {
            run.fork_to_join_us = us;
        } else if (std::strcmp(event.data(), "enter") == 0 && thread >= 0 && thread < 2) {
            run.began.at(static_cast<std::size_t>(thread)) = cpu;
        }
    }
    return run;
}

// Which thread took which section, in words: "main thread took both",
// "section 0 on the main thread; section 1 on the second thread", ...
std::string HandOut(const Run &run)
{
    std::array<std::string, 2> by_section;
    for (const Share &share : run.shares) {
        for (int s = std::max(share.first, 0); s <= std::min(share.last, 1); ++s) {
            by_section.at(static_cast<std::size_t>(s)) =
                share.thread == 0 ? "main thread" : "second thread";
        }
    }
    if (by_section[0] == by_section[1]) {
        return by_section[0] + " took both";
    }
    return "section 0 on the " + by_section[0] + "; section 1 on the " + by_section[1];
}

int HandOuts(int runs, const char *path)
{
    std::FILE *csv = OpenTable(path, Compiler() + " with " + WatchedRuntime(),
                               "run,handout,fork_to_join_us,one_processor");
    for (int r = 0; r < runs; ++r) {
        std::array<int, 2> fds{};
        if (pipe(fds.data()) != 0) {
            std::perror("pipe");
            return EXIT_FAILURE;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const pid_t pid = SpawnSelf({"12", "/dev/fd/3"}, {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        const Run run = ReadRun(fds[0]);
        close(fds[0]);
        WaitForSuccess(pid);
        if (run.fork_to_join_us < 0) {
            std::fprintf(stderr, "timeline: run %d reported no join\n", r);
            return EXIT_FAILURE;
        }
        const bool one_processor = run.began[0] >= 0 && run.began[0] == run.began[1];
        std::fprintf(csv, "%d,%s,%.1f,%d\n", r, HandOut(run).c_str(), run.fork_to_join_us,
                     one_processor ? 1 : 0);
    }
    CloseTable(csv, path);
    return EXIT_SUCCESS;
}

} // namespace

int Main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "handouts") == 0 && std::atoi(argv[2]) > 0) {
        return HandOuts(std::atoi(argv[2]), argv[3]);
    }
    if (argc == 3 || argc == 4) {
        return OneRun(std::atoi(argv[1]), argv[2], argc == 4 ? argv[3] : nullptr);
    }
    std::fprintf(stderr, "usage: timeline BOUND EVENTS.csv [SPANS.csv]\n"
                         "       timeline handouts RUNS SUMMARY.csv\n");
    return EXIT_FAILURE;
}

int main(int argc, char **argv)
{
    return ReportingMain("timeline", Main, argc, argv);
}
