// Exercise 4 of the README: both sections add to one counter, with nothing
// that orders their writes. Copied over src/count_odd_even.cpp.
#include "count_odd_even.h"

#include <omp.h>

#include <cstdio>

void count_odd_even(int limit)
{
    // volatile: each step reads and writes memory, as the code says, where
    // the compiler would otherwise add up a section's steps and write once;
    // static, so that ThreadSanitizer names it where it reports the race.
    static volatile int total;
    total = 0;
    omp_set_num_threads(2);
#pragma omp parallel sections default(none) shared(total) firstprivate(limit)
    {
#pragma omp section
        for (int n = 0; n <= limit; n += 2) {
            total = total + 1; // read, add, write: the other thread may write in between
        }
#pragma omp section
        for (int n = 1; n <= limit; n += 2) {
            total = total + 1;
        }
    }
    std::printf("total: %d of %d\n", total, limit + 1);
}
