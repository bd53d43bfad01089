#ifndef PARITY_COUNT_LAUNCH_LAUNCH_H
#define PARITY_COUNT_LAUNCH_LAUNCH_H

// Starting a program with a chosen environment, for the tests and the
// benchmarks alike.

#include <string>
#include <vector>

#ifndef _WIN32
#include <spawn.h>
#include <sys/types.h>
#endif

// This process's environment, NAME=VALUE entry by entry.
std::vector<std::string> CurrentEnvironment();

// This process's environment without the caller's settings
// (IsCallersSetting), then extra.
std::vector<std::string> EnvironmentWithoutCallersSettings(const std::vector<std::string> &extra);

#ifndef _WIN32
// The argv- or envp-style array for strings: pointers into them, then a
// null pointer. Valid while strings lives unchanged.
std::vector<char *> CStrings(std::vector<std::string> &strings);

// Starts argv[0] with argv and exactly env, with actions and attributes
// applied (either may be null); the child's pid. Throws std::runtime_error
// when it cannot start.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env,
            const posix_spawn_file_actions_t *actions,
            const posix_spawnattr_t *attributes = nullptr);
#endif

#endif
