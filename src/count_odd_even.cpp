#include "count_odd_even.h"

#include "count_every_other.h"

#include <omp.h>

#include <cstdio>

void count_odd_even(int limit)
{
    // Each counter on a 128-byte pair of cache lines of its own: the two
    // sections never write the same line, nor lines that the adjacent-line
    // prefetcher moves together. No value here: each section's reset is the
    // one thing that gives its counter a value, so the line rests on both
    // sections having run.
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
    // The join at the end of the region orders both sections' writes
    // before these reads.
    std::printf("ungerade: %d  gerade:%d\n", ungerade, gerade);
}
