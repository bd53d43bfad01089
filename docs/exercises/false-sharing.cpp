// Exercise 3 of the README: each section writes its counter at every step,
// as a loop that cannot keep its count in a register does. Copied over
// src/count_odd_even.cpp.
#include "count_odd_even.h"

#include <omp.h>

#include <cstdio>

// Counts first, first + 2, ... up to limit: volatile makes each step read
// the counter from memory and write it back.
static void count_in_memory(int first, int limit, volatile int &counter)
{
    counter = 0;
    for (int n = first; n <= limit; n += 2) {
        counter = counter + 1;
    }
}

void count_odd_even(int limit)
{
    alignas(128) int ungerade;
    alignas(128) int gerade;

    omp_set_num_threads(2);
#pragma omp parallel sections default(none) shared(ungerade, gerade) firstprivate(limit)
    {
#pragma omp section
        count_in_memory(0, limit, gerade);
#pragma omp section
        count_in_memory(1, limit, ungerade);
    }
    std::printf("ungerade: %d  gerade:%d\n", ungerade, gerade);
}
