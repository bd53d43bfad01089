// Every test program's main: GoogleTest's, except that a run in which no
// test ran fails (a misspelt flag, which GoogleTest answers with its help, or
// a filter that matches nothing), unless it was asked to list the tests or
// for help.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// GoogleTest's own spellings of a request for help.
bool AsksForHelp(int argc, char **argv)
{
    const std::initializer_list<const char *> helps = {"--help", "-h", "-?", "/?", "--gtest_help"};
    return std::any_of(argv + 1, argv + argc, [&helps](const char *arg) {
        return std::any_of(helps.begin(), helps.end(),
                           [arg](const char *help) { return std::strcmp(arg, help) == 0; });
    });
}

} // namespace

int main(int argc, char **argv)
{
    const bool help = AsksForHelp(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status != 0 || help || GTEST_FLAG_GET(list_tests) ||
        testing::UnitTest::GetInstance()->test_to_run_count() > 0) {
        return status;
    }
    std::fprintf(stderr, "%s: no test ran\n", argv[0]);
    return 1;
}
