#include "test_environment.h"

#include "callers_setting.h"
#include "launch.h"
#include "test_build.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#ifdef _WIN32
#include "windows_quoting.h"

#include <process.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

std::vector<std::string> TestEnvironment()
{
    std::vector<std::string> env;
    for (std::string &entry : CurrentEnvironment()) {
        if (!IsCallersSetting(entry.c_str())) {
            env.push_back(std::move(entry));
        }
    }
    env.insert(env.end(), OwnSettings().begin(), OwnSettings().end());
    return env;
}

namespace {

// Whether this process already runs in the tests' environment. No marker
// says so: a caller could set a marker too.
bool InTestEnvironment()
{
    std::vector<std::string> current = CurrentEnvironment();
    std::vector<std::string> wanted = TestEnvironment();
    std::sort(current.begin(), current.end());
    std::sort(wanted.begin(), wanted.end());
    return current == wanted;
}

[[noreturn]] void Fail(const char *what)
{
    std::perror(what);
    std::exit(EXIT_FAILURE);
}

} // namespace

#ifdef _WIN32
void RunInTestEnvironment(char **argv)
{
    if (InTestEnvironment()) {
        return;
    }
    // A spawned program inherits this environment, so it is changed here.
    const auto name = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    for (const std::string &entry : CurrentEnvironment()) {
        if (IsCallersSetting(entry.c_str())) {
            _putenv_s(name(entry).c_str(), "");
        }
    }
    for (const std::string &entry : OwnSettings()) {
        _putenv_s(name(entry).c_str(), entry.substr(entry.find('=') + 1).c_str());
    }
    if (!InTestEnvironment()) {
        std::fprintf(stderr, "cannot clear the test program's environment\n");
        std::exit(EXIT_FAILURE);
    }
    std::vector<std::string> quoted;
    for (char **arg = argv; *arg != nullptr; ++arg) {
        quoted.push_back(QuotedArgument(*arg));
    }
    std::vector<const char *> args;
    args.reserve(quoted.size() + 1);
    std::transform(quoted.begin(), quoted.end(), std::back_inserter(args),
                   [](const std::string &arg) { return arg.c_str(); });
    args.push_back(nullptr);
    const intptr_t status = _spawnv(_P_WAIT, _pgmptr, args.data());
    if (status < 0) {
        Fail("cannot restart the test program");
    }
    std::exit(static_cast<int>(status));
}
#else
void RunInTestEnvironment(char **argv)
{
    if (InTestEnvironment()) {
        return;
    }
    // The test program itself: argv[0] when it is a path, which is what a
    // wrapper (valgrind, the dynamic loader, an emulator) leaves there, while
    // /proc/self/exe would name the wrapper.
    std::vector<std::string> words = Emulator();
    words.emplace_back(std::strchr(argv[0], '/') != nullptr ? argv[0] : "/proc/self/exe");
    for (char **arg = argv + 1; *arg != nullptr; ++arg) {
        words.emplace_back(*arg);
    }
    std::vector<std::string> env = TestEnvironment();
    const std::vector<char *> args = CStrings(words);
    const std::vector<char *> envp = CStrings(env);
    execve(args[0], args.data(), envp.data());
    Fail("cannot restart the test program");
}
#endif
