#ifndef LAB_BENCHMARKS_PROGRESS_H
#define LAB_BENCHMARKS_PROGRESS_H

#include <unistd.h>

#include <cstdio>

// How far a long benchmark is, on one line of standard error that redraws
// itself; only on a terminal, so that a log (CI's) stays short. done ==
// total ends the line.
inline void ShowProgress(const char *what, long done, long total)
{
    if (isatty(STDERR_FILENO) == 0) {
        return;
    }
    std::fprintf(stderr, "\r  %s: %ld of %ld", what, done, total);
    if (done == total) {
        std::fprintf(stderr, "\n");
    }
    std::fflush(stderr);
}

#endif
