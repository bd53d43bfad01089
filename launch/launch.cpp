/*
 * Builds environments for child processes and, outside Windows, starts them. Inherited entries are
 * copied into strings, filtered through IsCallersSetting and followed by the extra ones; Spawn
 * turns such strings into the pointer arrays that posix_spawn takes. Spawn does not wait for the
 * child, so its caller must.
 */
#include "launch.h"

#include "callers_setting.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
extern char **environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared
#endif

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> env;
#ifdef _WIN32
    char *block = GetEnvironmentStringsA();
    // An empty entry ends the block: with A=1 and B=2, each step is 3 + 1 bytes and the third
    // entry is empty.
    for (const char *entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
        env.emplace_back(entry);
    }
    FreeEnvironmentStringsA(block);
#else
    for (char **entry = environ; *entry != nullptr; ++entry) {
        env.emplace_back(*entry);
    }
#endif
    return env;
}

std::vector<std::string> EnvironmentWithoutCallersSettings(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (std::string &entry : CurrentEnvironment()) {
        if (!IsCallersSetting(entry.c_str())) {
            env.push_back(std::move(entry));
        }
    }
    // Added after the filter, so extra may itself carry OMP_ settings.
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

#ifndef _WIN32
std::vector<char *> CStrings(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    std::transform(strings.begin(), strings.end(), std::back_inserter(pointers),
                   [](std::string &s) { return s.data(); });
    pointers.push_back(nullptr);
    return pointers;
}

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env,
            const posix_spawn_file_actions_t *actions, const posix_spawnattr_t *attributes)
{
    const std::vector<char *> args = CStrings(argv);
    const std::vector<char *> envp = CStrings(env);
    pid_t pid = 0;
    // args[0] is taken as a path, with no search of PATH; the error number is the result, not
    // errno.
    const int failed = posix_spawn(&pid, args[0], actions, attributes, args.data(), envp.data());
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    }
    return pid;
}
#endif
