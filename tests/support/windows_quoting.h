#ifndef PARITY_COUNT_TESTS_WINDOWS_QUOTING_H
#define PARITY_COUNT_TESTS_WINDOWS_QUOTING_H

#include <cstddef>
#include <string>

// One argument of a Windows command line, quoted so that the C runtime's
// parser reads it back unchanged: Windows passes a process one string, not
// a vector.
inline std::string QuotedArgument(const std::string &arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
        return arg;
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote, and the quote itself, are escaped.
        quoted.append(c == '"' ? (2 * backslashes) + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + "\"";
}

#endif
