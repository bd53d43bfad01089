// A build in which the runtime's entries are not watched.
#include "construct_observer.h"

bool RegionsAreObservable()
{
    return false;
}
