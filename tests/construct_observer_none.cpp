// A build in which the runtime is not watched.
#include "construct_observer.h"

bool RegionsAreObservable()
{
    return false;
}

bool SharedLocalsAreObservable()
{
    return false;
}
