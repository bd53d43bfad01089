#include "construct_observer.h"
#include "count_odd_even.h"
#include "expected_line.h"
#include "stdout_capture.h"
#include "team_of.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

namespace {

enum class Team { OfTwo, OfOne };

void PrintTo(Team team, std::ostream *out)
{
    *out << (team == Team::OfTwo ? "team of two" : "team of one");
}

std::string TeamName(Team team)
{
    return team == Team::OfTwo ? "TeamOfTwo" : "TeamOfOne";
}

std::string BoundName(int limit)
{
    return limit < 0 ? "Minus" + std::to_string(-static_cast<long long>(limit))
                     : std::to_string(limit);
}

// Test names such as TeamOfOne2147483647 or TeamOfTwoMinus3.
std::string TeamAndBoundName(const testing::TestParamInfo<std::tuple<Team, int>> &info)
{
    return TeamName(std::get<0>(info.param)) + BoundName(std::get<1>(info.param));
}

int Threads(Team team)
{
    return team == Team::OfTwo ? 2 : 1;
}

// One count_odd_even call on the team: what it printed, and what the
// runtime saw of its regions.
struct Outcome {
    std::string printed;
    Regions regions;
};

Outcome RunOn(Team team, int limit)
{
    const TeamOf team_of(Threads(team));
    StdoutCapture capture;
    const Regions regions = ObserveRegions([limit] { count_odd_even(limit); });
    return Outcome{capture.Release(), regions};
}

// The team must really be the one asked for, or the rows below prove
// nothing; and the setting must not outlive it.
class TeamOfFixture : public testing::TestWithParam<Team> {};

TEST_P(TeamOfFixture, GivesRegionsTheTeamAskedForWhileItLives)
{
    const int levels = omp_get_max_active_levels();
    {
        const TeamOf team_of(Threads(GetParam()));
        EXPECT_EQ(team_of.Size(), Threads(GetParam()));
    }
    EXPECT_EQ(omp_get_max_active_levels(), levels);
}

class CountOddEvenBound : public testing::TestWithParam<std::tuple<Team, int>> {};

TEST_P(CountOddEvenBound, PrintsTheFormulaCounts)
{
    const auto [team, limit] = GetParam();
    const Outcome run = RunOn(team, limit);
    EXPECT_EQ(run.printed, ExpectedLine(limit));
    if (RegionsAreObservable()) {
        EXPECT_EQ(run.regions.team_threads, Threads(team));
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, CountOddEvenBound,
                         testing::Combine(testing::Values(Team::OfTwo, Team::OfOne),
                                          testing::Values(INT_MIN, INT_MIN + 1, -3, -2, -1, 0, 1, 2,
                                                          11, 12, 13, INT_MAX - 3, INT_MAX - 2,
                                                          INT_MAX - 1, INT_MAX)),
                         TeamAndBoundName);

TEST(CountOddEven, PrintsTheDocumentedLineForTwelve)
{
    EXPECT_EQ(RunOn(Team::OfTwo, 12).printed, "ungerade: 6  gerade:7\n");
}

// The line comes out right without any parallelism at all, so the construct
// is watched itself: one region that asks for two threads and shares out two
// sections. A team of one is still a valid way to run it.
class CountOddEvenConstruct : public testing::TestWithParam<Team> {};

TEST_P(CountOddEvenConstruct, AsksForTwoThreadsAndSharesOutTwoSections)
{
    if (!RegionsAreObservable()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const Team team = GetParam();
    omp_set_num_threads(5); // only the worker's own request can make it two
    const Outcome run = RunOn(team, 12);
    EXPECT_EQ(run.printed, "ungerade: 6  gerade:7\n");
    EXPECT_EQ(run.regions.started, 1);
    EXPECT_EQ(run.regions.requested_threads, 2);
    EXPECT_EQ(run.regions.sections, 2);
    EXPECT_EQ(run.regions.team_threads, Threads(team));
}

std::string TeamParamName(const testing::TestParamInfo<Team> &info)
{
    return TeamName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Teams, CountOddEvenConstruct, testing::Values(Team::OfTwo, Team::OfOne),
                         TeamParamName);
INSTANTIATE_TEST_SUITE_P(Teams, TeamOfFixture, testing::Values(Team::OfTwo, Team::OfOne),
                         TeamParamName);

// Each counter in a 128-byte block of its own, as the runtime hands their
// addresses to the region: the two sections never write one cache line, nor
// the pair of lines that the adjacent-line prefetcher moves together.
TEST(CountOddEvenConstruct, KeepsEachCounterInABlockOfItsOwn)
{
    if (!RegionsAreObservable()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const Outcome run = RunOn(Team::OfTwo, 12);
    ASSERT_NE(run.regions.first_argument, 0U);
    ASSERT_NE(run.regions.second_argument, 0U);
    const std::uintptr_t block = 128;
    EXPECT_NE(run.regions.first_argument / block, run.regions.second_argument / block);
    EXPECT_EQ(run.regions.first_argument % block, 0U);
    EXPECT_EQ(run.regions.second_argument % block, 0U);
}

TEST(CountOddEven, LeavesATeamOfTwoRequested)
{
    omp_set_num_threads(5);
    StdoutCapture capture;
    count_odd_even(12);
    capture.Release();
    EXPECT_EQ(omp_get_max_threads(), 2);
}

// A race between the sections, or a write that escapes the join, shows up
// as a wrong line now and then; many regions in one process give it room.
class CountOddEvenRepeated : public testing::TestWithParam<std::tuple<Team, int>> {};

TEST_P(CountOddEvenRepeated, PrintsTheSameLineEveryTime)
{
    const Team team = std::get<0>(GetParam());
    const int limit = std::get<1>(GetParam());
    constexpr int runs = 2000;
    const TeamOf team_of(Threads(team));
    StdoutCapture capture;
    for (int run = 0; run < runs; ++run) {
        count_odd_even(limit);
    }
    const std::string printed = capture.Release();

    const std::string line = ExpectedLine(limit);
    ASSERT_EQ(printed.size(), line.size() * runs);
    int wrong = 0;
    for (std::size_t at = 0; at < printed.size(); at += line.size()) {
        wrong += printed.compare(at, line.size(), line) != 0 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, CountOddEvenRepeated,
                         testing::Combine(testing::Values(Team::OfTwo, Team::OfOne),
                                          testing::Values(12, 100000)),
                         TeamAndBoundName);

} // namespace
