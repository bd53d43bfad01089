// LLVM's libomp finds ompt_start_tool in the program as it starts up and
// reports each region, implicit task, worksharing construct and barrier to
// the callbacks below (the OpenMP tools interface, which fixes their
// signatures: cppcheck's constParameterCallback is left out for this file). Which sections a thread
// gets, the interface does not say: Clang hands them out as the iterations
// of a static loop, so a program that links this is linked with --wrap for
// the entry that starts a thread's share, for the barrier that a construct
// in the body calls, and for the one that starts a region, which the
// runtime reports only after it has started up.
#include "runtime_events.h"

#include <omp-tools.h>
#include <omp.h>

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the linker's names
extern "C" {
using Microtask = void (*)(std::int32_t *, std::int32_t *, ...);
void __real___kmpc_fork_call(void *loc, std::int32_t argc, Microtask microtask, ...);

// Clang passes the region's body its arguments through this variadic
// entry; they are passed on as they came.
void __wrap___kmpc_fork_call(void *loc, std::int32_t argc, Microtask microtask, ...)
{
    std::array<void *, 6> a{};
    if (argc < 0 || argc > static_cast<std::int32_t>(a.size())) {
        std::fprintf(stderr, "runtime_observer: a region with %d arguments\n", argc);
        std::abort();
    }
    std::va_list list;
    va_start(list, microtask);
    for (std::int32_t i = 0; i < argc; ++i) {
        a[static_cast<std::size_t>(i)] = va_arg(list, void *);
    }
    va_end(list);
    if (runtime_events::Watching()) {
        // The team asked for is the thread's nthreads-var, which
        // omp_set_num_threads sets.
        runtime_events::Record(EventKind::Fork, 0, omp_get_max_threads());
    }
    switch (argc) {
    case 0:
        __real___kmpc_fork_call(loc, argc, microtask);
        break;
    case 1:
        __real___kmpc_fork_call(loc, argc, microtask, a[0]);
        break;
    case 2:
        __real___kmpc_fork_call(loc, argc, microtask, a[0], a[1]);
        break;
    case 3:
        __real___kmpc_fork_call(loc, argc, microtask, a[0], a[1], a[2]);
        break;
    case 4:
        __real___kmpc_fork_call(loc, argc, microtask, a[0], a[1], a[2], a[3]);
        break;
    case 5:
        __real___kmpc_fork_call(loc, argc, microtask, a[0], a[1], a[2], a[3], a[4]);
        break;
    default:
        __real___kmpc_fork_call(loc, argc, microtask, a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    }
}

void __real___kmpc_for_static_init_4(void *loc, std::int32_t gtid, std::int32_t schedule,
                                     std::int32_t *last_iteration, std::int32_t *lower,
                                     std::int32_t *upper, std::int32_t *stride,
                                     std::int32_t increment, std::int32_t chunk);

void __wrap___kmpc_for_static_init_4(void *loc, std::int32_t gtid, std::int32_t schedule,
                                     std::int32_t *last_iteration, std::int32_t *lower,
                                     std::int32_t *upper, std::int32_t *stride,
                                     std::int32_t increment, std::int32_t chunk)
{
    __real___kmpc_for_static_init_4(loc, gtid, schedule, last_iteration, lower, upper, stride,
                                    increment, chunk);
    if (runtime_events::Watching()) {
        const bool some = *lower <= *upper;
        runtime_events::Record(EventKind::HandOut, omp_get_thread_num(), some ? *lower : -1,
                               some ? *upper : -1);
    }
}

// A barrier inside the region's body, such as the one that ends a sections
// construct without nowait; the join's own barrier is the runtime's, and
// does not come through here.
void __real___kmpc_barrier(void *loc, std::int32_t gtid);

void __wrap___kmpc_barrier(void *loc, std::int32_t gtid)
{
    if (runtime_events::Watching()) {
        runtime_events::Record(EventKind::Barrier, omp_get_thread_num());
    }
    __real___kmpc_barrier(loc, gtid);
}
}
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

namespace {

using runtime_events::Record;

// What a watched region's data holds; its implicit tasks' data hold the
// thread's number in the team plus one, so that 0 stays "not watched", and
// above it the team's size.
constexpr std::uint64_t watched = 1;
constexpr int team_shift = 32;

int ThreadOf(const ompt_data_t *task)
{
    if (task == nullptr || task->value == 0) {
        return -1;
    }
    return static_cast<int>(task->value & 0xffffffffU) - 1;
}

bool AloneInItsTeam(const ompt_data_t *task)
{
    return (task->value >> team_shift) == 1;
}

void OnParallelBegin(ompt_data_t * /*encountering_task*/, const ompt_frame_t * /*frame*/,
                     ompt_data_t *parallel, unsigned int /*requested_parallelism*/, int /*flags*/,
                     const void * /*codeptr*/)
{
    if (runtime_events::Watching()) {
        parallel->value = watched;
    }
}

void OnParallelEnd(ompt_data_t *parallel, ompt_data_t * /*encountering_task*/, int /*flags*/,
                   const void * /*codeptr*/)
{
    if (parallel->value == watched) {
        Record(EventKind::Join, 0);
    }
}

void OnImplicitTask(ompt_scope_endpoint_t endpoint, ompt_data_t *parallel, ompt_data_t *task,
                    unsigned int actual_parallelism, unsigned int index, int flags)
{
    // The initial task of the program is reported here too; it runs no
    // region's body. At the end the region may already be gone.
    if ((flags & static_cast<int>(ompt_task_implicit)) == 0) {
        return;
    }
    if (endpoint == ompt_scope_begin && parallel != nullptr && parallel->value == watched) {
        task->value = (std::uint64_t{actual_parallelism} << team_shift) | (index + 1U);
        Record(EventKind::Enter, static_cast<int>(index));
    } else if (endpoint == ompt_scope_end && ThreadOf(task) >= 0 && AloneInItsTeam(task)) {
        // A team of one has no barrier at its join: its body ends here.
        Record(EventKind::Leave, ThreadOf(task));
    }
}

void OnWork(ompt_work_t work_type, ompt_scope_endpoint_t endpoint, ompt_data_t * /*parallel*/,
            ompt_data_t *task, std::uint64_t count, const void * /*codeptr*/)
{
    const int thread = ThreadOf(task);
    if (work_type == ompt_work_sections && endpoint == ompt_scope_begin && thread == 0) {
        Record(EventKind::Sections, 0, static_cast<int>(count));
    }
}

// The region's body ends where the join's barrier begins. libomp before 15
// reports that barrier under the older, general kind, which a worksharing
// construct's own barrier shares: a thread may then leave more than once.
void OnSyncRegion(ompt_sync_region_t kind, ompt_scope_endpoint_t endpoint,
                  ompt_data_t * /*parallel*/, ompt_data_t *task, const void * /*codeptr*/)
{
    const int thread = ThreadOf(task);
    if (thread >= 0 && endpoint == ompt_scope_begin &&
        (kind == ompt_sync_region_barrier_implicit_parallel ||
         kind == ompt_sync_region_barrier_implicit)) {
        Record(EventKind::Leave, thread);
    }
}

template <class Callback>
void Register(ompt_set_callback_t set, ompt_callbacks_t event, Callback cb)
{
    // The interface takes every callback as one generic function pointer type.
    set(event,
        reinterpret_cast<ompt_callback_t>( // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
            cb));
}

int Initialize(ompt_function_lookup_t lookup, int /*initial_device*/, ompt_data_t * /*tool*/)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): as above
    const auto set = reinterpret_cast<ompt_set_callback_t>(lookup("ompt_set_callback"));
    Register(set, ompt_callback_parallel_begin, &OnParallelBegin);
    Register(set, ompt_callback_parallel_end, &OnParallelEnd);
    Register(set, ompt_callback_implicit_task, &OnImplicitTask);
    Register(set, ompt_callback_work, &OnWork);
    Register(set, ompt_callback_sync_region, &OnSyncRegion);
    return 1; // keep the tool
}

void Finalize(ompt_data_t * /*tool*/) {}

} // namespace

extern "C" ompt_start_tool_result_t *ompt_start_tool(unsigned int /*omp_version*/,
                                                     const char * /*runtime_version*/)
{
    static ompt_start_tool_result_t tool{&Initialize, &Finalize, {}};
    return &tool;
}

const char *WatchedRuntime()
{
    return "libomp";
}
