#include "count_odd_even.h"

#include "count_every_other.h"

#include <omp.h>

#include <cstdio>

void count_odd_even(int limit)
{
    // A 128-byte block each (two cache lines, which the adjacent-line
    // prefetcher moves together): the sections never write one line. Only
    // the sections give them a value.
    alignas(128) int ungerade; // NOLINT(cppcoreguidelines-init-variables)
    alignas(128) int gerade;   // NOLINT(cppcoreguidelines-init-variables)

    omp_set_num_threads(2);
#pragma omp parallel sections default(none) shared(ungerade, gerade) firstprivate(limit)
    {
#pragma omp section
        count_every_other<0>(limit, gerade);
#pragma omp section
        count_every_other<1>(limit, ungerade);
    }
    // The join, an implicit barrier, orders both sections' writes before these reads.
    std::printf("ungerade: %d  gerade:%d\n", ungerade, gerade);
}
