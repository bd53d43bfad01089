#ifndef LAB_BENCHMARKS_STATISTICS_H
#define LAB_BENCHMARKS_STATISTICS_H

// The benchmarks' arithmetic, apart from their measuring, so that a test can
// check it with known numbers.

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

// The median of samples: steadier than the mean on a machine whose speed
// drifts.
inline double Median(std::vector<double> values)
{
    if (values.empty()) {
        throw std::invalid_argument("the median of no samples");
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A figure with its spread: the median of the samples, the smallest, the
// largest.
struct Spread {
    double median;
    double low;
    double high;
};

inline Spread SpreadOf(const std::vector<double> &values)
{
    const double median = Median(values);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return Spread{median, *low, *high};
}

// The value below which a share p (0 to 1) of the samples lie, the nearest
// sample's.
inline double Percentile(std::vector<double> values, double p)
{
    if (values.empty() || p < 0 || p > 1) {
        throw std::invalid_argument("a percentile of no samples, or out of 0 to 1");
    }
    std::sort(values.begin(), values.end());
    const auto at =
        static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    return values[at];
}

// numerators[i] / denominators[i], sample by sample: the two of a pair were
// taken one right after the other, so the machine's drift touches them
// alike, which a ratio of medians would not undo.
inline std::vector<double> Ratios(const std::vector<double> &numerators,
                                  const std::vector<double> &denominators)
{
    if (numerators.size() != denominators.size()) {
        throw std::invalid_argument("ratios of unpaired samples");
    }
    std::vector<double> ratios;
    ratios.reserve(numerators.size());
    for (std::size_t i = 0; i < numerators.size(); ++i) {
        ratios.push_back(numerators[i] / denominators[i]);
    }
    return ratios;
}

inline double NanosecondsPerCall(double seconds, long calls)
{
    return seconds * 1e9 / static_cast<double>(calls);
}

// How many times as fast the team of two is, sample by sample: the team of
// one's time over the team of two's in the same round.
inline std::vector<double> SpeedUps(const std::vector<double> &team_of_one,
                                    const std::vector<double> &team_of_two)
{
    return Ratios(team_of_one, team_of_two);
}

// The most that two cores of the machine give at that moment: one process
// does some work alone; two processes do the same work each, side by side.
inline double Ceiling(double alone, double side_by_side)
{
    return 2 * alone / side_by_side;
}

inline double Milliseconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

inline double MicrosecondsBetween(long long from_ns, long long to_ns)
{
    return static_cast<double>(to_ns - from_ns) / 1e3;
}

#endif
