#ifndef LAB_BENCHMARKS_REPORTING_MAIN_H
#define LAB_BENCHMARKS_REPORTING_MAIN_H

#include <cstdio>
#include <cstdlib>
#include <exception>

// A benchmark's main: runs its real one, and when that throws, says on
// standard error what went wrong, under the benchmark's name, and fails.
inline int ReportingMain(const char *name, int (*real_main)(int, char **), int argc, char **argv)
{
    try {
        return real_main(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return EXIT_FAILURE;
    }
}

#endif
