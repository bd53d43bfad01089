/*
 * Writes the benchmarks' tables and runs this program again as a child process. A table goes from
 * OpenTable, which heads it with the program and its runtime settings, through the caller's own
 * prints to CloseTable, where failed writes come to light. A child goes from SpawnSelf to
 * WaitForSuccess, which reaps it and turns an unsuccessful end into an exception.
 */
#include "record.h"

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char **environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

// Clang defines __GNUC__ too, so it has to be tested for first.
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
    for (char **entry = environ; *entry != nullptr; ++entry) {
        for (const char *prefix : {"OMP_", "GOMP_", "KMP_"}) {
            // The comparison is anchored at the entry's start, so GOMP_ entries do not also match
            // OMP_ and no entry is added twice.
            if (std::strncmp(*entry, prefix, std::strlen(prefix)) == 0) {
                settings += (settings.empty() ? "" : " ") + std::string(*entry);
            }
        }
    }
    return settings.empty() ? "nothing set" : settings;
}

std::FILE *OpenTable(const std::string &path, const std::string &program, const char *columns)
{
    // Mode "w" empties a table that is already at this path.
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
    // The error flag must be read before fclose ends the stream. fclose flushes what is still
    // buffered, so a full disk may show only there.
    const bool failed = std::ferror(table) != 0;
    if (std::fclose(table) != 0 || failed) {
        throw std::runtime_error("cannot write " + path);
    }
}

pid_t SpawnSelf(const std::vector<std::string> &args, const std::vector<std::string> &settings,
                const posix_spawn_file_actions_t *actions)
{
    std::vector<std::string> argv{"/proc/self/exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        env.emplace_back(*entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    // posix_spawn takes them as char *, which only strings that are not const give.
    const auto pointers = [](std::vector<std::string> &strings) {
        // The extra null pointer ends the list, as posix_spawn requires. The pointers lead into
        // the strings themselves, so argv and env must stay unchanged until the spawn returns.
        std::vector<char *> p(strings.size() + 1, nullptr);
        std::transform(strings.begin(), strings.end(), p.begin(),
                       // cppcheck-suppress constParameterReference
                       [](std::string &s) { return s.data(); });
        return p;
    };
    std::vector<char *> argp = pointers(argv);
    std::vector<char *> envp = pointers(env);
    pid_t pid = 0;
    // posix_spawn returns the error number rather than setting errno.
    const int failed = posix_spawn(&pid, argp[0], actions, nullptr, argp.data(), envp.data());
    if (failed != 0) {
        throw std::runtime_error(std::string("cannot start this program again: ") +
                                 std::strerror(failed));
    }
    return pid;
}

void WaitForSuccess(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
        }
    }
    // A child killed by a signal has no exit status and counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("a process of this benchmark failed");
    }
}
