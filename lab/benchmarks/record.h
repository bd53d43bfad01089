#ifndef LAB_BENCHMARKS_RECORD_H
#define LAB_BENCHMARKS_RECORD_H

// What the benchmarks write, and the environment that they start programs
// in. Every result is a table of named columns (CSV), headed by comment
// lines that say which program wrote it and under which settings of the
// OpenMP runtime it ran, so that the analysis and the pictures' captions
// take both from the run's own record. No statistics here: the analysis
// (lab/analysis) computes every figure from the samples.

#include <cstdio>
#include <string>
#include <vector>

// The compiler that built this program: "GCC 12", "Clang 14".
std::string Compiler();

// The OpenMP runtime's settings in this process's environment (OMP_*,
// GOMP_*, KMP_*), as "NAME=VALUE NAME=VALUE", or "nothing set".
std::string RuntimeSettings();

// This process's environment without the caller's settings (parity_count's
// cmake/CallersSettings.cmake), then extra: what a benchmark starts a
// program in, so that what the caller exported cannot change a figure.
std::vector<std::string> EnvironmentWithoutCallersSettings(const std::vector<std::string> &extra);

// A result table at path: the lines "# program: PROGRAM" and "# settings:
// ..." (this process's runtime settings), then the column names. Throws
// std::runtime_error when it cannot be written.
std::FILE *OpenTable(const std::string &path, const std::string &program, const char *columns);

// Closes a table; throws std::runtime_error when it could not all be written.
void CloseTable(std::FILE *table, const std::string &path);

#endif
