#include "count_odd_even.h"

#include <omp.h>

#include <cstdio>

// Counts first, first + 2, ... up to limit, one step per number, straight
// into the caller's counter. The early exit keeps n from stepping past
// INT_MAX when limit is near the top of the range.
static void count_every_other(int first, int limit, int &counter)
{
    counter = 0;
    for (int n = first; n <= limit; n += 2) {
        ++counter;
        if (limit - n < 2) {
            break;
        }
    }
}

void count_odd_even(int limit)
{
    // A cache line each, so the two sections never write the same line.
    constexpr int cache_line = 64;
    // Each section resets its own counter; a section that never ran would
    // show up as garbage rather than as a plausible 0.
    alignas(cache_line) int ungerade; // NOLINT(cppcoreguidelines-init-variables)
    alignas(cache_line) int gerade;   // NOLINT(cppcoreguidelines-init-variables)

    omp_set_num_threads(2);
#pragma omp parallel sections default(none) shared(ungerade, gerade) firstprivate(limit)
    {
#pragma omp section
        count_every_other(0, limit, gerade);
#pragma omp section
        count_every_other(1, limit, ungerade);
    }
    // The join at the end of the region orders both sections' writes
    // before these reads.
    std::printf("ungerade: %d  gerade:%d\n", ungerade, gerade);
}
