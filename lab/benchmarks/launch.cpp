/*
 * Builds the environment for a child process and starts the child with posix_spawn. A caller
 * passes the list from EnvironmentWithoutCallersSettings, with the argument list, to Spawn and
 * gets back a pid, which it must wait for itself. A failed start becomes an exception.
 */
#include "launch.h"

#include "callers_setting.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

extern char **environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

std::vector<std::string> EnvironmentWithoutCallersSettings(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        if (!IsCallersSetting(*entry)) {
            env.emplace_back(*entry);
        }
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

namespace {

// The argv- or envp-style array for strings: pointers into them, then a
// null pointer. Valid while strings lives unchanged.
std::vector<char *> CStrings(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    std::transform(strings.begin(), strings.end(), std::back_inserter(pointers),
                   [](std::string &s) { return s.data(); });
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env,
            const posix_spawn_file_actions_t *actions, const posix_spawnattr_t *attributes)
{
    // The arrays point into argv and env, which are this function's own copies, so neither may
    // change before posix_spawn has returned.
    const std::vector<char *> args = CStrings(argv);
    const std::vector<char *> envp = CStrings(env);
    pid_t pid = 0;
    // args[0] is taken as a path with no search through PATH, so argv must not be empty. The error
    // comes back as the return value rather than in errno.
    const int failed = posix_spawn(&pid, args[0], actions, attributes, args.data(), envp.data());
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    }
    return pid;
}
