// LLVM's libomp looks for ompt_start_tool in the program as it starts up
// and, finding this one, reports every region, implicit task and sections
// construct to the callbacks below (the OpenMP tools interface). What a
// region's body receives, the interface does not show.
#include "construct_observer.h"

#include <omp-tools.h>

#include <cstdint>

namespace {

// What a watched region's data holds, so that 0 stays "not watched".
constexpr std::uint64_t watched = 1;

void OnParallelBegin(ompt_data_t * /*encountering_task*/, const ompt_frame_t * /*frame*/,
                     ompt_data_t *parallel, unsigned int requested_parallelism, int /*flags*/,
                     const void * /*codeptr*/)
{
    if (construct_observer::Watching()) {
        parallel->value = watched;
        construct_observer::CountRegion(static_cast<int>(requested_parallelism));
    }
}

void OnImplicitTask(ompt_scope_endpoint_t endpoint, ompt_data_t *parallel, ompt_data_t * /*task*/,
                    unsigned int /*actual_parallelism*/, unsigned int /*index*/, int flags)
{
    // The initial task of the program is reported here too; it runs no
    // region's body.
    if ((flags & static_cast<int>(ompt_task_implicit)) != 0 && endpoint == ompt_scope_begin &&
        parallel != nullptr && parallel->value == watched) {
        construct_observer::CountThread();
    }
}

void OnWork(ompt_work_t work_type, ompt_scope_endpoint_t endpoint, ompt_data_t *parallel,
            ompt_data_t * /*task*/, std::uint64_t count, const void * /*codeptr*/)
{
    if (work_type == ompt_work_sections && endpoint == ompt_scope_begin && parallel != nullptr &&
        parallel->value == watched) {
        construct_observer::CountSections(static_cast<int>(count));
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
    Register(set, ompt_callback_implicit_task, &OnImplicitTask);
    Register(set, ompt_callback_work, &OnWork);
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

bool RegionsAreObservable()
{
    return true;
}

bool SharedLocalsAreObservable()
{
    return false;
}
