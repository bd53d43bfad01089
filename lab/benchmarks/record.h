#ifndef LAB_BENCHMARKS_RECORD_H
#define LAB_BENCHMARKS_RECORD_H

// What the benchmarks write, and how they start their own processes. Every
// result is a table of named columns (CSV), headed by comment lines that say
// which program wrote it and under which settings of the OpenMP runtime it
// ran, so that the analysis and the pictures' captions take both from the
// run's own record. No statistics here: lab/analysis computes every figure.

#include <spawn.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// The compiler that built this program: "GCC 12", "Clang 14".
std::string Compiler();

// The OpenMP runtime's settings in this process's environment (OMP_*,
// GOMP_*, KMP_*), as "NAME=VALUE NAME=VALUE", or "nothing set".
std::string RuntimeSettings();

// A result table at path: the lines "# program: PROGRAM" and "# settings:
// ..." (this process's runtime settings), then the column names. Throws
// std::runtime_error when it cannot be written.
std::FILE *OpenTable(const std::string &path, const std::string &program, const char *columns);

// Closes a table; throws std::runtime_error when it could not all be written.
void CloseTable(std::FILE *table, const std::string &path);

// This program again, with args and this process's environment plus
// settings (NAME=VALUE), with actions applied (may be null); its pid.
// Throws std::runtime_error when it cannot start.
pid_t SpawnSelf(const std::vector<std::string> &args, const std::vector<std::string> &settings,
                const posix_spawn_file_actions_t *actions);

// Waits for a child; throws std::runtime_error unless it exited 0.
void WaitForSuccess(pid_t pid);

#endif
