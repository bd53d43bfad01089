// The least that a program with the same construct on the same runtime can
// cost: a team of two, two sections that each store one number, the line.
#include "print_result.h"

#include <omp.h>

int main()
{
    int ungerade = 0;
    int gerade = 0;
    omp_set_num_threads(2);
#pragma omp parallel sections default(none) shared(ungerade, gerade)
    {
#pragma omp section
        gerade = 7;
#pragma omp section
        ungerade = 6;
    }
    PrintResult(ungerade, gerade);
    return 0;
}
