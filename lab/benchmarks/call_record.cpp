/*
 * Measures one call by reading the kernel's scheduling counts before and after it, timing it in
 * between, and then folding the runtime's events into a single record. The counts are totals since
 * each thread began, so only the difference between the two readings belongs to the call. Events
 * fill the record's slots by thread or by section number, and a slot that no event reaches keeps
 * its -1, which the two predicates treat as unknown.
 */
#include "call_record.h"

#include "runtime_observer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

struct SchedCounts {
    long involuntary_switches = 0;
    // -1 means that no migration count was found, which differs from a count of 0.
    long migrations = -1;
};

// The kernel's counts for every thread of this process: from
// /proc/self/task/*/sched where the kernel keeps it, or else from getrusage,
// which counts no migrations.
SchedCounts ReadSchedCounts()
{
    SchedCounts counts;
    bool read_any = false;
    std::error_code no_tasks;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", no_tasks)) {
        const std::string path = task.path().string() + "/sched";
        std::FILE *sched = std::fopen(path.c_str(), "r");
        // A thread can end between the listing and this open, and some kernels have no such file;
        // either way the entry is skipped.
        if (sched == nullptr) {
            continue;
        }
        std::array<char, 256> line{};
        while (std::fgets(line.data(), static_cast<int>(line.size()), sched) != nullptr) {
            long value = 0;
            // NOLINTNEXTLINE(cert-err34-c): a line that does not match is another count
            if (std::sscanf(line.data(), "se.nr_migrations : %ld", &value) == 1) {
                // The first match lifts the -1 to 0 before adding: values 5 and 3 give 5, then 8,
                // not 7.
                counts.migrations = std::max(counts.migrations, 0L) + value;
                // NOLINTNEXTLINE(cert-err34-c): as above
            } else if (std::sscanf(line.data(), "nr_involuntary_switches : %ld", &value) == 1) {
                counts.involuntary_switches += value;
            }
        }
        std::fclose(sched);
        read_any = true;
    }
    if (!read_any) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // glibc declares the field inside a union.
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access)
        counts.involuntary_switches = usage.ru_nivcsw;
        counts.migrations = -1;
    }
    return counts;
}

} // namespace

bool CallRecord::OneThreadRanBoth() const
{
    // Without the first test, two unfilled slots would compare equal as -1 and -1.
    return section_thread[0] >= 0 && section_thread[0] == section_thread[1];
}

bool CallRecord::ThreadsSharedAProcessor() const
{
    const auto same = [](const std::array<int, 2> &cpu) { return cpu[0] >= 0 && cpu[0] == cpu[1]; };
    return same(cpu_at_enter) || same(cpu_at_leave);
}

CallRecord ObserveCall(void (*call)(int), int bound)
{
    CallRecord record;
    const SchedCounts before = ReadSchedCounts();
    std::chrono::steady_clock::duration took{};
    const std::vector<RuntimeEvent> events = WatchRuntime([&] {
                                                 // The clock is read inside the watched function, so
                                                 // setting up and ending the watch stay out of the
                                                 // time.
                                                 const auto start =
                                                     std::chrono::steady_clock::now();
                                                 call(bound);
                                                 took = std::chrono::steady_clock::now() - start;
                                             }).events;
    const SchedCounts after = ReadSchedCounts();
    record.ns = std::chrono::duration<double, std::nano>(took).count();
    record.involuntary_switches = after.involuntary_switches - before.involuntary_switches;
    // Subtracting a -1 would give a false count, so both readings must be known.
    if (before.migrations >= 0 && after.migrations >= 0) {
        record.migrations = after.migrations - before.migrations;
    }
    for (const RuntimeEvent &e : events) {
        // The processor arrays have two slots; further threads are counted in threads only.
        const bool one_of_two = e.thread == 0 || e.thread == 1;
        const auto t = static_cast<std::size_t>(e.thread);
        if (e.kind == EventKind::Enter) {
            ++record.threads;
            if (one_of_two) {
                record.cpu_at_enter.at(t) = e.cpu;
            }
        } else if (e.kind == EventKind::Leave && one_of_two) {
            record.cpu_at_leave.at(t) = e.cpu;
        } else if (e.kind == EventKind::Share) {
            // A share is an inclusive range, clamped to the two slots: first 0 and last 1 credits
            // both sections to one thread.
            for (int s = std::max(e.first, 0); s <= std::min(e.last, 1); ++s) {
                record.section_thread.at(static_cast<std::size_t>(s)) = e.thread;
            }
        }
    }
    return record;
}
