/*
 * Opens and closes the result tables and describes the environment they were made in. OpenTable
 * puts RuntimeSettings into the head of the table, the caller then writes its rows to the returned
 * stream, and CloseTable reports whether they all got out.
 */
#include "record.h"

#include "callers_setting.h"
#include "child_process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <stdexcept>

// Clang defines __GNUC__ as well, so it has to be tested for first.
std::string Compiler()
{
#if defined(__clang__)
    return "Clang " + std::to_string(__clang_major__);
#else
    return "GCC " + std::to_string(__GNUC__);
#endif
}

std::string RuntimeSettings()
{
    std::string settings;
    for (const std::string &entry : CurrentEnvironment()) {
        for (const char *prefix : {"OMP_", "GOMP_", "KMP_"}) {
            // Only a match at position 0 counts, so GOMP_SPINCOUNT=0 is listed once, under GOMP_,
            // and not again for the OMP_ inside it.
            if (entry.rfind(prefix, 0) == 0) {
                settings += (settings.empty() ? "" : " ") + entry;
            }
        }
    }
    return settings.empty() ? "nothing set" : settings;
}

std::vector<std::string> EnvironmentWithoutCallersSettings(const std::vector<std::string> &extra)
{
    const std::vector<std::string> current = CurrentEnvironment();
    std::vector<std::string> env;
    std::copy_if(current.begin(), current.end(), std::back_inserter(env),
                 [](const std::string &entry) { return !IsCallersSetting(entry.c_str()); });
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::FILE *OpenTable(const std::string &path, const std::string &program, const char *columns)
{
    std::FILE *table = std::fopen(path.c_str(), "w");
    if (table == nullptr) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
    std::fprintf(table, "# program: %s\n# settings: %s\n%s\n", program.c_str(),
                 RuntimeSettings().c_str(), columns);
    return table;
}

void CloseTable(std::FILE *table, const std::string &path)
{
    // The error flag must be read before fclose ends the stream. fclose writes out what is still
    // buffered, so it can fail by itself.
    const bool failed = std::ferror(table) != 0;
    if (std::fclose(table) != 0 || failed) {
        throw std::runtime_error("cannot write " + path);
    }
}
