#ifndef LAB_BENCHMARKS_PRINT_RESULT_H
#define LAB_BENCHMARKS_PRINT_RESULT_H

#include <cstdio>

// The program's result line, for the programs that it is measured against.
inline void PrintResult(int ungerade, int gerade)
{
    std::printf("ungerade: %d  gerade:%d\n", ungerade, gerade);
}

#endif
