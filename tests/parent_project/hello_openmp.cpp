// The course's own program, on the same OpenMP target as parity_count.
#include <omp.h>

#include <cstdio>

int main()
{
    int threads = 0;
#pragma omp parallel default(none) shared(threads)
    {
#pragma omp single
        threads = omp_get_num_threads();
    }
    std::printf("%d threads\n", threads);
    return 0;
}
