/*
 * Checks the filter that tells a caller's runtime and framework settings from other environment
 * variables, and then the environment the tests really run in. The first half feeds a table of
 * entries, one test each, to IsCallersSetting and compares the answer with the one stored beside
 * the entry. The second half reads the live process environment, so it depends on how the program
 * was started.
 */
#include "callers_setting.h"
#include "launch.h"
#include "test_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

struct Entry {
    // Either NAME=value or a bare NAME; the empty string is an entry too.
    const char *text;
    bool callers_setting;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Entry's namespace;
// otherwise a failure would print the struct's raw bytes.
void PrintTo(const Entry &entry, std::ostream *os)
{
    *os << entry.text;
}

// The variable's name without its underscores, as GoogleTest names go.
std::string EntryName(const testing::TestParamInfo<Entry> &info)
{
    // "__KMP_REGISTERED_LIB_42=x" gives "KMPREGISTEREDLIB42". The value is dropped, so two entries
    // that differ only there would clash, and GoogleTest wants unique names.
    std::string name;
    for (const char *at = info.param.text; *at != '\0' && *at != '='; ++at) {
        if (*at != '_') {
            name += *at;
        }
    }
    // GoogleTest rejects an empty test name.
    return name.empty() ? "Empty" : name;
}

class CallersSetting : public testing::TestWithParam<Entry> {};

TEST_P(CallersSetting, IsTheRuntimesOrTheFrameworks)
{
    const Entry &entry = GetParam();
    const bool expected = entry.callers_setting;
    EXPECT_EQ(IsCallersSetting(entry.text), expected);
}

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// The runtimes' and the framework's variables, and near misses that are
// neither; names differ only in case on Windows alone.
constexpr Entry entries[] = {
    {"OMP_NUM_THREADS=1", true},
    {"OMP_THREAD_LIMIT", true},
    {"OMP_TOOL_LIBRARIES=libarcher.so", true},
    {"GOMP_SPINCOUNT=0", true},
    {"KMP_BLOCKTIME=0", true},
    {"__KMP_REGISTERED_LIB_42=x", true},
    {"LIBOMP_USE_HIDDEN_HELPER_TASK=0", true},
    {"ACC_PROFLIB=/lib/x.so", true},
    {"INTEL_LIBITTNOTIFY64=/lib/x.so", true},
    {"MEMKIND_HBW_NODES=0", true},
    {"ASAN_OPTIONS=detect_leaks=0", true},
    {"UBSAN_OPTIONS=halt_on_error=0", true},
    {"TSAN_OPTIONS=report_bugs=0", true},
    {"LSAN_OPTIONS=x", true},
    {"GTEST_FILTER=x", true},
    {"GTEST_REPEAT=0", true},
    {"TESTBRIDGE_TEST_ONLY=x", true},
    {"PATH=/usr/bin", false},
    {"LANG=de_DE.UTF-8", false},
    {"OMPI_COMM_WORLD_SIZE=2", false},
    {"MY_OMP_NUM_THREADS=1", false},
    {"LIMIT=13", false},
    {"", false},
    {"omp_num_threads=1", windows},
    {"Gtest_Filter=x", windows},
};

INSTANTIATE_TEST_SUITE_P(Entries, CallersSetting, testing::ValuesIn(entries), EntryName);

// The process the tests run in, however it was started.
TEST(TestEnvironment, HoldsNoCallersSettingButTheBuildsOwn)
{
    // Compares the whole entry, so one of the build's names with another value still counts as the
    // caller's.
    const auto own = [](const std::string &entry) {
        return std::find(OwnSettings().begin(), OwnSettings().end(), entry) != OwnSettings().end();
    };
    const std::vector<std::string> env = CurrentEnvironment();
    for (const std::string &entry : env) {
        EXPECT_FALSE(IsCallersSetting(entry.c_str()) && !own(entry)) << entry;
    }
    for (const std::string &entry : OwnSettings()) {
        EXPECT_NE(std::find(env.begin(), env.end(), entry), env.end()) << entry;
    }
    // Asked by name, without IsCallersSetting, so a filter that misses one of these cannot hide
    // it.
    for (const char *name : {"OMP_THREAD_LIMIT", "OMP_NUM_THREADS", "ACC_PROFLIB", "GTEST_REPEAT",
                             "GTEST_FILTER", "TESTBRIDGE_TEST_ONLY"}) {
        EXPECT_EQ(std::getenv(name), nullptr) << name;
    }
}

} // namespace
