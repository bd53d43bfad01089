// A build in which the runtime is not watched: the thread sanitizer's, whose
// tools slot Archer holds, and MSVC's, whose runtime offers no way in.
#include "runtime_observer.h"

const char *WatchedRuntime()
{
    return "";
}
