#ifndef PARITY_COUNT_TESTS_OPENMP_SETTING_H
#define PARITY_COUNT_TESTS_OPENMP_SETTING_H

#include <algorithm>
#include <cstring>
#include <initializer_list>

// Whether an environment entry (NAME or NAME=VALUE) is a setting of an
// OpenMP runtime: the standard's, GCC's libgomp's or LLVM's libomp's. The
// tests and the benchmarks run without the caller's.
inline bool IsOpenMPSetting(const char *entry)
{
    const std::initializer_list<const char *> prefixes{"OMP_", "GOMP_", "KMP_", "LIBOMP"};
    return std::any_of(prefixes.begin(), prefixes.end(), [entry](const char *prefix) {
        return std::strncmp(entry, prefix, std::strlen(prefix)) == 0;
    });
}

#endif
