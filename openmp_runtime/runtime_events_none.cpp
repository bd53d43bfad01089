// A build in which the runtime is not watched.
#include "runtime_events.h"

const char *WatchedRuntime()
{
    return nullptr;
}
