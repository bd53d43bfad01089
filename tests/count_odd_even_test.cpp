#include "count_odd_even.h"
#include "expected_line.h"
#include "max_active_levels.h"
#include "runtime_observer.h"
#include "stdout_capture.h"
#include "test_build.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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

// The max-active-levels that gives a region of two threads that team.
int LevelsFor(Team team)
{
    return team == Team::OfTwo ? 1 : 0;
}

// The team that a region asking for two threads gets just now.
int TeamOfARegionOfTwo()
{
    int size = 0;
#pragma omp parallel num_threads(2) default(none) shared(size)
    {
#pragma omp single
        size = omp_get_num_threads();
    }
    return size;
}

// Whether this build watches its runtime (not the thread sanitizer's, whose
// tools slot Archer holds, nor MSVC's).
bool RegionsAreObservable()
{
    return *WatchedRuntime() != '\0';
}

// What the runtime's entries saw of the regions that a call started.
struct Regions {
    int started = 0;             // parallel regions
    int requested_threads = 0;   // the team that the last one asked for
    int team_threads = 0;        // threads that ran a region's body, over all of them
    int left_before_join = 0;    // threads that left the last body before its join
    int sections = 0;            // sections of the last sections construct; 0 for none
    std::vector<int> handed_out; // how often each section was handed out
    int waits_in_body = 0;       // barriers that a thread met inside a region's body
    std::vector<SharedInt> shared_locals;
};

Regions RegionsOf(const Observation &observation)
{
    Regions r;
    std::set<int> left;
    for (const RuntimeEvent &e : observation.events) {
        switch (e.kind) {
        case EventKind::Fork:
            ++r.started;
            r.requested_threads = e.first;
            left.clear();
            break;
        case EventKind::Enter:
            ++r.team_threads;
            break;
        case EventKind::Sections:
            r.sections = e.first;
            r.handed_out.assign(static_cast<std::size_t>(std::max(e.first, 0)), 0);
            break;
        case EventKind::HandOut:
            for (int s = std::max(e.first, 0); s <= e.last; ++s) {
                if (static_cast<std::size_t>(s) >= r.handed_out.size()) {
                    r.handed_out.resize(static_cast<std::size_t>(s) + 1, 0);
                }
                ++r.handed_out[static_cast<std::size_t>(s)];
            }
            break;
        case EventKind::SectionsEnd:
            r.waits_in_body += e.first;
            break;
        case EventKind::Barrier:
            ++r.waits_in_body;
            break;
        case EventKind::Leave:
            left.insert(e.thread);
            break;
        case EventKind::Join:
            r.left_before_join = static_cast<int>(left.size());
            break;
        }
    }
    r.shared_locals = observation.shared_locals;
    return r;
}

// One count_odd_even call on the team: what it printed, and what the
// runtime saw of its regions.
struct Outcome {
    std::string printed;
    Regions regions;
};

Outcome RunOn(Team team, int limit)
{
    const MaxActiveLevels levels(LevelsFor(team));
    StdoutCapture capture;
    const Observation seen = WatchRuntime([limit] { count_odd_even(limit); });
    return Outcome{capture.Release(), RegionsOf(seen)};
}

// The team must really be the one asked for, or the rows below prove
// nothing; and the setting must not outlive its scope.
class ActiveLevels : public testing::TestWithParam<Team> {};

TEST_P(ActiveLevels, GiveRegionsTheTeamAskedFor)
{
    const int before = omp_get_max_active_levels();
    int size = 0;
    {
        const MaxActiveLevels levels(LevelsFor(GetParam()));
        size = TeamOfARegionOfTwo();
    }
    EXPECT_EQ(size, Threads(GetParam()));
    EXPECT_EQ(omp_get_max_active_levels(), before);
}

class CountOddEvenBound : public testing::TestWithParam<std::tuple<Team, int>> {};

TEST_P(CountOddEvenBound, PrintsTheFormula)
{
    const auto [team, limit] = GetParam();
    const Outcome run = RunOn(team, limit);
    EXPECT_EQ(run.printed, ExpectedLine(limit));
    if (RegionsAreObservable()) {
        EXPECT_EQ(run.regions.team_threads, Threads(team));
    }
}

INSTANTIATE_TEST_SUITE_P(, CountOddEvenBound,
                         testing::Combine(testing::Values(Team::OfTwo, Team::OfOne),
                                          testing::Values(INT_MIN, INT_MIN + 1, -3, -2, -1, 0, 1, 2,
                                                          11, 12, 13)),
                         TeamAndBoundName);

// The top of the range, where the loops must stop short of overflowing,
// steps through about 2^31 numbers: under an emulator (qemu) that takes
// many seconds a bound, so there the team of two alone runs it, on the
// program's own team, at INT_MAX, where both sections would step past it
// but for the guard, one on each of its two cases; the loops are the same
// code on either team and at every bound.
std::vector<Team> TopOfTheRangeTeams()
{
    if (Emulator().empty()) {
        return {Team::OfTwo, Team::OfOne};
    }
    return {Team::OfTwo};
}

std::vector<int> TopOfTheRangeBounds()
{
    if (Emulator().empty()) {
        return {INT_MAX - 3, INT_MAX - 2, INT_MAX - 1, INT_MAX};
    }
    return {INT_MAX};
}

INSTANTIATE_TEST_SUITE_P(TopOfTheRange, CountOddEvenBound,
                         testing::Combine(testing::ValuesIn(TopOfTheRangeTeams()),
                                          testing::ValuesIn(TopOfTheRangeBounds())),
                         TeamAndBoundName);

TEST(CountOddEven, PrintsTheDocumentedLineForTwelve)
{
    EXPECT_EQ(RunOn(Team::OfTwo, 12).printed, ResultLine());
    EXPECT_EQ(ExpectedLine(12), ResultLine());
}

// The line comes out right without any parallelism at all, so the construct
// is watched itself: one region that asks for two threads and shares out two
// sections. A team of one is still a valid way to run it.
class CountOddEvenConstruct : public testing::TestWithParam<Team> {};

TEST_P(CountOddEvenConstruct, AsksForTwoThreadsAndTwoSections)
{
    if (!RegionsAreObservable()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const Team team = GetParam();
    omp_set_num_threads(5); // only the worker's own request can make it two
    const Outcome run = RunOn(team, 12);
    EXPECT_EQ(run.printed, ResultLine());
    EXPECT_EQ(run.regions.started, 1);
    EXPECT_EQ(run.regions.requested_threads, 2);
    EXPECT_EQ(run.regions.sections, 2);
    EXPECT_EQ(run.regions.handed_out, (std::vector<int>{1, 1})) << "each section exactly once";
    EXPECT_EQ(run.regions.team_threads, Threads(team));
}

// The sections end with no barrier of their own: the join, the region's
// implicit barrier, is the only point where the threads wait for each
// other, and it lets the forking thread go on only once every thread of the
// team has left the body. A plain parallel region holding a sections
// construct gives the same line, and waits twice.
TEST_P(CountOddEvenConstruct, WaitsOnlyAtTheJoin)
{
    if (!RegionsAreObservable()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const Outcome run = RunOn(GetParam(), 12);
    EXPECT_EQ(run.regions.started, 1);
    EXPECT_EQ(run.regions.waits_in_body, 0);
    EXPECT_EQ(run.regions.left_before_join, run.regions.team_threads);
}

std::string TeamParamName(const testing::TestParamInfo<Team> &info)
{
    return TeamName(info.param);
}

INSTANTIATE_TEST_SUITE_P(, CountOddEvenConstruct, testing::Values(Team::OfTwo, Team::OfOne),
                         TeamParamName);
INSTANTIATE_TEST_SUITE_P(, ActiveLevels, testing::Values(Team::OfTwo, Team::OfOne), TeamParamName);

// Each counter in a 128-byte block of its own, as the runtime hands their
// addresses to the region: the two sections never write one cache line, nor
// the pair of lines that the adjacent-line prefetcher moves together. The
// counters are the two shared locals that held the counts at the join.
TEST(CountOddEvenCounters, EachInABlockOfItsOwn)
{
    if (std::string(WatchedRuntime()) != "libgomp") {
        GTEST_SKIP() << "only libgomp's entries show what a region receives";
    }
    const std::vector<SharedInt> locals = RunOn(Team::OfTwo, 12).regions.shared_locals;
    const auto holding = [&locals](int count) {
        return std::find_if(locals.begin(), locals.end(),
                            [count](const SharedInt &local) { return local.value == count; });
    };
    const auto ungerade = holding(6);
    const auto gerade = holding(7);
    ASSERT_EQ(locals.size(), 2U);
    ASSERT_NE(ungerade, locals.end());
    ASSERT_NE(gerade, locals.end());
    const std::uintptr_t block = 128;
    EXPECT_NE(ungerade->address / block, gerade->address / block)
        << "ungerade and gerade share a 128-byte pair of cache lines, which both sections then "
           "write: their addresses are "
        << ungerade->address << " and " << gerade->address;
    EXPECT_EQ(ungerade->address % block, 0U)
        << "ungerade does not start a 128-byte pair of cache lines";
    EXPECT_EQ(gerade->address % block, 0U)
        << "gerade does not start a 128-byte pair of cache lines";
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
// An emulator (qemu) runs the threads with this machine's memory ordering,
// where the native runs have had every chance to show a race: there a tenth
// of the regions checks the target's build of the construct again and again.
class CountOddEvenRepeated : public testing::TestWithParam<std::tuple<Team, int>> {};

TEST_P(CountOddEvenRepeated, PrintsTheSameLineEveryTime)
{
    const Team team = std::get<0>(GetParam());
    const int limit = std::get<1>(GetParam());
    const int runs = Emulator().empty() ? 2000 : 200;
    const MaxActiveLevels levels(LevelsFor(team));
    StdoutCapture capture;
    for (int run = 0; run < runs; ++run) {
        count_odd_even(limit);
    }
    const std::string printed = capture.Release();

    const std::string line = ExpectedLine(limit);
    ASSERT_EQ(printed.size(), line.size() * static_cast<std::size_t>(runs));
    int wrong = 0;
    for (std::size_t at = 0; at < printed.size(); at += line.size()) {
        wrong += printed.compare(at, line.size(), line) != 0 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(, CountOddEvenRepeated,
                         testing::Combine(testing::Values(Team::OfTwo, Team::OfOne),
                                          testing::Values(12, 100000)),
                         TeamAndBoundName);

} // namespace
