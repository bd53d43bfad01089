#ifndef PARITY_COUNT_LAUNCH_OPENMP_SETTING_H
#define PARITY_COUNT_LAUNCH_OPENMP_SETTING_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

// Whether an environment entry (NAME or NAME=VALUE) is a setting of an
// OpenMP runtime: the standard's, GCC's libgomp's or LLVM's libomp's. The
// tests and the benchmarks run without the caller's. Windows reads
// environment names without regard to case, so there omp_thread_limit is
// one too.
inline bool IsOpenMPSetting(const char *entry)
{
    const auto starts_with = [entry](const char *prefix) {
#ifdef _WIN32
        for (const char *at = entry; *prefix != '\0'; ++prefix, ++at) {
            if (std::toupper(static_cast<unsigned char>(*at)) != *prefix) {
                return false;
            }
        }
        return true;
#else
        return std::strncmp(entry, prefix, std::strlen(prefix)) == 0;
#endif
    };
    const std::initializer_list<const char *> prefixes{"OMP_", "GOMP_", "KMP_", "LIBOMP"};
    return std::any_of(prefixes.begin(), prefixes.end(), starts_with);
}

#endif
