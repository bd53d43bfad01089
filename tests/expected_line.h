#ifndef PARITY_COUNT_TESTS_EXPECTED_LINE_H
#define PARITY_COUNT_TESTS_EXPECTED_LINE_H

#include <string>

// The result line for a bound, from the closed formula rather than by
// counting: odd = floor((limit + 1) / 2), even = floor(limit / 2) + 1, and
// both 0 below zero. Wide arithmetic, so the top of the int range is exact.
inline std::string ExpectedLine(int limit)
{
    const long long bound = limit;
    const long long odd = bound < 0 ? 0 : (bound + 1) / 2;
    const long long even = bound < 0 ? 0 : (bound / 2) + 1;
    return "ungerade: " + std::to_string(odd) + "  gerade:" + std::to_string(even) + "\n";
}

#endif
