// The observer against regions whose shape is known: the construct's tests
// are only as good as what it reports.
#include "max_active_levels.h"
#include "runtime_observer.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace {

bool Watched()
{
    return *WatchedRuntime() != '\0';
}

int CountOf(const Observation &seen, EventKind kind)
{
    return static_cast<int>(
        std::count_if(seen.events.begin(), seen.events.end(),
                      [kind](const RuntimeEvent &e) { return e.kind == kind; }));
}

// The threads that left the body before the join, as the events run.
int LeftBeforeJoin(const Observation &seen)
{
    std::set<int> left;
    for (const RuntimeEvent &e : seen.events) {
        if (e.kind == EventKind::Leave) {
            left.insert(e.thread);
        } else if (e.kind == EventKind::Join) {
            return static_cast<int>(left.size());
        }
    }
    return -1;
}

class ObserverOfARegion : public testing::TestWithParam<int> {};

TEST_P(ObserverOfARegion, ReportsTheTeamThatRanIt)
{
    if (!Watched()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const int threads = GetParam();
    const MaxActiveLevels levels(1);
    omp_set_dynamic(0);
    int ran = 0;
    const Observation seen = WatchRuntime([&ran, threads] {
        omp_set_num_threads(threads);
#pragma omp parallel default(none) shared(ran)
        {
#pragma omp atomic
            ++ran;
        }
    });
    ASSERT_EQ(ran, threads) << "the runtime did not give the team asked for";
    EXPECT_EQ(CountOf(seen, EventKind::Fork), 1);
    const auto fork = std::find_if(seen.events.begin(), seen.events.end(),
                                   [](const RuntimeEvent &e) { return e.kind == EventKind::Fork; });
    ASSERT_NE(fork, seen.events.end());
    EXPECT_EQ(fork->first, threads);
    EXPECT_EQ(CountOf(seen, EventKind::Enter), threads);
    EXPECT_EQ(CountOf(seen, EventKind::Join), 1);
    EXPECT_EQ(LeftBeforeJoin(seen), threads);
    EXPECT_EQ(CountOf(seen, EventKind::Barrier), 0);
}

std::string TeamName(const testing::TestParamInfo<int> &info)
{
    return "TeamOf" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(, ObserverOfARegion, testing::Values(1, 2, 3), TeamName);

// Three sections on two threads, inside a plain region that does more
// (else the compiler makes it one combined construct): each section handed
// out once, and each thread waits at the end of the construct.
TEST(ObserverOfSections, SeesEachHandedOutOnceAndTheWaitAfterThem)
{
    if (!Watched()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const MaxActiveLevels levels(1);
    omp_set_dynamic(0);
    std::vector<int> ran(3, 0);
    int threads = 0;
    const Observation seen = WatchRuntime([&ran, &threads] {
#pragma omp parallel num_threads(2) default(none) shared(ran, threads)
        {
#pragma omp sections
            {
#pragma omp section
                ran[0] = 1;
#pragma omp section
                ran[1] = 1;
#pragma omp section
                ran[2] = 1;
            }
#pragma omp atomic
            ++threads;
        }
    });
    std::vector<int> handed(3, 0);
    int sections = 0;
    int waits = 0;
    for (const RuntimeEvent &e : seen.events) {
        if (e.kind == EventKind::Sections) {
            sections = e.first;
        } else if (e.kind == EventKind::HandOut) {
            for (int s = std::max(e.first, 0); s <= e.last && s < 3; ++s) {
                ++handed[static_cast<std::size_t>(s)];
            }
        } else if (e.kind == EventKind::Barrier ||
                   (e.kind == EventKind::SectionsEnd && e.first == 1)) {
            ++waits;
        }
    }
    ASSERT_EQ(threads, 2);
    EXPECT_EQ(ran, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(sections, 3);
    EXPECT_EQ(handed, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(waits, 2);
}

// A combined parallel sections construct of three sections, as the
// worker's of two is one: the count that the observer reports is the
// construct's own, not the worker's.
TEST(ObserverOfSections, ReportsTheCountOfACombinedConstruct)
{
    if (!Watched()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const MaxActiveLevels levels(1);
    std::vector<int> ran(3, 0);
    const Observation seen = WatchRuntime([&ran] {
#pragma omp parallel sections num_threads(2) default(none) shared(ran)
        {
#pragma omp section
            ran[0] = 1;
#pragma omp section
            ran[1] = 1;
#pragma omp section
            ran[2] = 1;
        }
    });
    const auto construct =
        std::find_if(seen.events.begin(), seen.events.end(),
                     [](const RuntimeEvent &e) { return e.kind == EventKind::Sections; });
    EXPECT_EQ(ran, (std::vector<int>{1, 1, 1}));
    ASSERT_NE(construct, seen.events.end());
    EXPECT_EQ(construct->first, 3);
}

// A region outside the watch leaves no trace; one inside it does.
TEST(Observer, WatchesOnlyWhatItRuns)
{
    if (!Watched()) {
        GTEST_SKIP() << "this build cannot watch the OpenMP runtime";
    }
    const MaxActiveLevels levels(1);
    int ran = 0;
    const auto region = [&ran] {
#pragma omp parallel num_threads(2) default(none) shared(ran)
        {
#pragma omp atomic
            ++ran;
        }
    };
    const Observation idle = WatchRuntime([] {});
    region();
    EXPECT_TRUE(idle.events.empty());
    const Observation busy = WatchRuntime(region);
    EXPECT_EQ(CountOf(busy, EventKind::Fork), 1);
    EXPECT_EQ(ran, 4);
}

void AddAHundred(int &value)
{
    value += 100;
}

// libgomp's entry receives the block of what a region shares: the
// addresses of the forking function's locals (where their address is
// taken, as the worker's are), found with their values at the join; beside
// them, as in the worker's region, the value of one firstprivate int.
TEST(ObserverOfSharedLocals, FindsTheLocalsThatARegionShares)
{
    if (std::string(WatchedRuntime()) != "libgomp") {
        GTEST_SKIP() << "only libgomp's entries show what a region receives";
    }
    int first = 41;
    int second = 42;
    const Observation seen = WatchRuntime([&first, &second] {
        int a = first;
        int b = second;
        const volatile int once = 1; // a value that the compiler cannot see
        const int hundreds = once;
#pragma omp parallel sections num_threads(2) default(none) shared(a, b) firstprivate(hundreds)
        {
#pragma omp section
            for (int i = 0; i < hundreds; ++i) {
                AddAHundred(a);
            }
#pragma omp section
            for (int i = 0; i < hundreds; ++i) {
                AddAHundred(b);
            }
        }
        first = a;
        second = b;
    });
    std::vector<int> values(seen.shared_locals.size());
    std::transform(seen.shared_locals.begin(), seen.shared_locals.end(), values.begin(),
                   [](const SharedInt &local) { return local.value; });
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{141, 142}));
}

} // namespace
