#ifndef LAB_BENCHMARKS_LAUNCH_H
#define LAB_BENCHMARKS_LAUNCH_H

// Starting a program for the benchmarks without the caller's settings
// (parity_count's cmake/CallersSettings.cmake), so that what the caller
// exported cannot change a figure.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

// This process's environment without the caller's settings, then extra.
std::vector<std::string> EnvironmentWithoutCallersSettings(const std::vector<std::string> &extra);

// Starts argv[0] with argv and exactly env, with actions and attributes
// applied (either may be null); the child's pid. Throws std::runtime_error
// when it cannot start.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env,
            const posix_spawn_file_actions_t *actions,
            const posix_spawnattr_t *attributes = nullptr);

#endif
