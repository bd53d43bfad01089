// The test programs' main. Each test runs with the OpenMP environment that it
// sets itself, whatever the caller exported: the runtime reads its variables
// as the process starts, before main, so a process that finds any of them
// starts again without them, once.
#include "launch.h"
#include "openmp_setting.h"
#include "test_emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include "windows_quoting.h"

#include <process.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace {

// Set in the restarted process, so that it never restarts again: an entry
// that cannot be dropped must not make it loop.
constexpr const char *restarted = "PARITY_COUNT_TEST_RESTARTED";

bool IsCallersSetting(const std::string &entry)
{
#ifdef PARITY_COUNT_TEST_OPENMP_TOOL
    // The sanitizer build's own tool, which the test harness sets.
    if (entry.rfind("OMP_TOOL_LIBRARIES=", 0) == 0) {
        return false;
    }
#endif
    return IsOpenMPSetting(entry.c_str());
}

// This process's environment split into the caller's settings, with or
// without a value, and the rest.
struct Split {
    std::vector<std::string> settings;
    std::vector<std::string> rest;
};

Split SplitEnvironment()
{
    Split split;
    for (std::string &entry : CurrentEnvironment()) {
        (IsCallersSetting(entry) ? split.settings : split.rest).push_back(std::move(entry));
    }
    return split;
}

#ifdef _WIN32
// Runs this program again with the settings removed and the arguments
// quoted, and returns its exit status.
int Restart(char **argv)
{
    for (const std::string &setting : SplitEnvironment().settings) {
        _putenv_s(setting.substr(0, setting.find('=')).c_str(), "");
    }
    _putenv_s(restarted, "1");
    std::vector<std::string> quoted;
    for (char **arg = argv; *arg != nullptr; ++arg) {
        quoted.push_back(QuotedArgument(*arg));
    }
    std::vector<const char *> args;
    args.reserve(quoted.size() + 1);
    std::transform(quoted.begin(), quoted.end(), std::back_inserter(args),
                   [](const std::string &arg) { return arg.c_str(); });
    args.push_back(nullptr);
    return static_cast<int>(_spawnv(_P_WAIT, _pgmptr, args.data()));
}
#else
// The test program itself: argv[0] when it is a path, which is what a
// wrapper (valgrind, the dynamic loader, an emulator) leaves there, while
// /proc/self/exe would name the wrapper.
std::string Self(const char *argv0)
{
    return std::strchr(argv0, '/') != nullptr ? argv0 : "/proc/self/exe";
}

// Replaces this process with the test program, through the build's
// emulator if it has one, in this environment without the settings.
int Restart(char **argv)
{
    std::vector<std::string> words = Emulator();
    words.push_back(Self(argv[0]));
    for (char **arg = argv + 1; *arg != nullptr; ++arg) {
        words.emplace_back(*arg);
    }
    std::vector<std::string> env = SplitEnvironment().rest;
    env.push_back(std::string(restarted) + "=1");
    const std::vector<char *> args = CStrings(words);
    const std::vector<char *> envp = CStrings(env);
    execve(args[0], args.data(), envp.data());
    std::perror("cannot restart the test program");
    return EXIT_FAILURE;
}
#endif

void Forget(const char *name)
{
#ifdef _WIN32
    _putenv_s(name, "");
#else
    unsetenv(name);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    if (std::getenv(restarted) != nullptr) {
        // The programs that the tests start need not know.
        Forget(restarted);
    } else if (!SplitEnvironment().settings.empty()) {
        return Restart(argv);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
