// The test programs' main. Each test runs with the OpenMP environment that it
// sets itself, whatever the caller exported: the runtime reads its variables
// as the process starts, before main, so a process that finds any of them
// drops them and starts again.
#include "openmp_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <process.h>
#include <stdlib.h>
#else
#include <cerrno>
#include <cstdio>
#include <unistd.h>
extern char **environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared
#endif

namespace {

bool IsCallersSetting(const std::string &name)
{
#ifdef PARITY_COUNT_TEST_OPENMP_TOOL
    // The sanitizer build's own tool, which the test harness sets.
    if (name == "OMP_TOOL_LIBRARIES") {
        return false;
    }
#endif
    return IsOpenMPSetting(name.c_str());
}

// Removes the OpenMP runtimes' variables; true when there were any.
bool DropOpenMPSettings()
{
    std::vector<std::string> names;
#ifdef _WIN32
    char **entries = _environ;
#else
    char **entries = environ;
#endif
    for (char **entry = entries; *entry != nullptr; ++entry) {
        const std::string name(*entry, std::strcspn(*entry, "="));
        if (IsCallersSetting(name)) {
            names.push_back(name);
        }
    }
    for (const std::string &name : names) {
#ifdef _WIN32
        _putenv_s(name.c_str(), "");
#else
        unsetenv(name.c_str());
#endif
    }
    return !names.empty();
}

} // namespace

int main(int argc, char **argv)
{
    if (DropOpenMPSettings()) {
#ifdef _WIN32
        // The test harness passes no argument that needs quoting.
        return static_cast<int>(_spawnv(_P_WAIT, _pgmptr, argv));
#else
        execv("/proc/self/exe", argv);
        std::perror("cannot restart the test program");
        return EXIT_FAILURE;
#endif
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
