// The benchmarks' arithmetic with known numbers: a slip there publishes a
// wrong figure while every benchmark still runs.
#include "statistics.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(BenchStatistics, MedianSortsFirst)
{
    EXPECT_EQ(Median({3, 1, 2}), 2);
    EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(Median({7}), 7);
    EXPECT_THROW(Median({}), std::invalid_argument);
}

TEST(BenchStatistics, SpreadIsMedianLowestHighest)
{
    const Spread s = SpreadOf({5, 9, 1, 4, 6});
    EXPECT_EQ(s.median, 5);
    EXPECT_EQ(s.low, 1);
    EXPECT_EQ(s.high, 9);
}

TEST(BenchStatistics, PercentileIsTheNearestSample)
{
    const std::vector<double> v{50, 10, 40, 20, 30};
    EXPECT_EQ(Percentile(v, 0), 10);
    EXPECT_EQ(Percentile(v, 0.5), 30);
    EXPECT_EQ(Percentile(v, 0.9), 50);
    EXPECT_EQ(Percentile(v, 1), 50);
    EXPECT_THROW(Percentile(v, 1.5), std::invalid_argument);
}

TEST(BenchStatistics, RatiosPairSampleWithSample)
{
    // Paired, the machine's slow second sample cancels out; a ratio of the
    // medians would give 1.5 instead.
    EXPECT_EQ(Ratios({2, 8, 4}, {1, 4, 2}), (std::vector<double>{2, 2, 2}));
    EXPECT_THROW(Ratios({1, 2}, {1}), std::invalid_argument);
}

TEST(BenchStatistics, SpeedUpIsTheTeamOfOnesTimeOverTheTeamOfTwos)
{
    EXPECT_EQ(SpeedUps({10, 10}, {5, 20}), (std::vector<double>{2, 0.5}));
}

TEST(BenchStatistics, CeilingIsTwiceTheWorkInTheTimeOfThePair)
{
    EXPECT_EQ(Ceiling(10, 10), 2); // two cores of their own
    EXPECT_EQ(Ceiling(10, 20), 1); // one core's worth, shared
    EXPECT_EQ(Ceiling(10, 12.5), 1.6);
}

TEST(BenchStatistics, UnitsAreWhatTheirNamesSay)
{
    EXPECT_EQ(NanosecondsPerCall(2, 4), 5e8);
    EXPECT_EQ(Milliseconds(timeval{2, 500000}), 2500);
    EXPECT_EQ(Milliseconds(timeval{0, 1500}), 1.5);
    EXPECT_EQ(MicrosecondsBetween(1000, 26000), 25);
}

} // namespace
