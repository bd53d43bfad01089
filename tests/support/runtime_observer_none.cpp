// A build whose runtime is not watched: the thread sanitizer's, whose tools
// slot Archer holds, and MSVC's, whose runtime offers no way in.
#include "runtime_events.h"

const char *WatchedRuntime()
{
    return "";
}
