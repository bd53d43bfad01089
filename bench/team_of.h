#ifndef PARITY_COUNT_BENCH_TEAM_OF_H
#define PARITY_COUNT_BENCH_TEAM_OF_H

#include <omp.h>

#include <cstdio>
#include <cstdlib>

// Makes the regions that the calling thread starts from now on run on a team
// of one or of two threads. max-active-levels 0 makes every region inactive:
// the same construct, run by the runtime on the calling thread alone, with
// no other thread waiting. Stops the benchmark if the runtime disagrees.
inline void UseTeamOf(int threads)
{
    omp_set_max_active_levels(threads == 1 ? 0 : 1);
    int team = 0;
#pragma omp parallel num_threads(2) default(none) shared(team)
    {
#pragma omp single
        team = omp_get_num_threads();
    }
    if (team != threads) {
        std::fprintf(stderr, "asked for a team of %d threads, the runtime gave %d\n", threads,
                     team);
        std::exit(EXIT_FAILURE);
    }
}

#endif
