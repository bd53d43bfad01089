#ifndef PARITY_COUNT_BENCH_MEDIAN_H
#define PARITY_COUNT_BENCH_MEDIAN_H

#include <algorithm>
#include <cstddef>
#include <vector>

// The median of samples: steadier than the mean on a machine whose speed
// drifts.
inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

#endif
