#ifndef PARITY_COUNT_LAUNCH_CALLERS_SETTING_H
#define PARITY_COUNT_LAUNCH_CALLERS_SETTING_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

// Whether an environment entry (NAME or NAME=VALUE) is one that a caller may
// have exported and that can change what a test or a benchmark finds: a
// setting of an OpenMP runtime, of a sanitizer's runtime or of GoogleTest.
// The one list of what the tests' environment drops; the benchmarks drop it
// too. Windows reads environment names without regard to case, so there
// omp_thread_limit is one too.
inline bool IsCallersSetting(const char *entry)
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
    const std::initializer_list<const char *> prefixes = {
        "OMP_",               // the standard's
        "GOMP_",              // libgomp's
        "ACC_",               // libgomp's OpenACC part, which loads ACC_PROFLIB
        "KMP_",               // libomp's
        "__KMP_",             // libomp's record of a loaded runtime
        "LIBOMP",             // libomp's
        "INTEL_LIBITTNOTIFY", // the tracing library that libomp loads
        "INTEL_ITTNOTIFY",    // its settings
        "MEMKIND_",           // the memory library that libomp loads
        "ASAN_",              // the sanitizers'
        "UBSAN_",
        "TSAN_",
        "LSAN_",
        "GTEST_",      // GoogleTest's flags and sharding
        "TESTBRIDGE_", // the filter that Bazel hands GoogleTest
    };
    return std::any_of(prefixes.begin(), prefixes.end(), starts_with);
}

#endif
