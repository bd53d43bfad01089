#ifndef PARITY_COUNT_TESTS_TEST_ENVIRONMENT_H
#define PARITY_COUNT_TESTS_TEST_ENVIRONMENT_H

#include <string>
#include <vector>

// The environment that every test runs in, whoever starts it: the caller's
// without the settings that IsCallersSetting names, plus this build's own
// (OwnSettings).
std::vector<std::string> TestEnvironment();

// Returns in a process whose environment is the tests' own. Anywhere else it
// runs this program again in that environment (through the build's emulator)
// and never returns: the OpenMP and sanitizer runtimes read their settings
// as the process starts, so only a new process is free of the caller's.
void RunInTestEnvironment(char **argv);

#endif
