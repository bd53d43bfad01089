#ifndef PARITY_COUNT_CHILD_PROCESS_H
#define PARITY_COUNT_CHILD_PROCESS_H

// Starting a program and collecting what it did.

#include <string>
#include <vector>

// Where the child's standard output goes.
enum class Stdout {
    File,                     // a regular file, read back afterwards
    Pipe,                     // a pipe, drained while the child runs
    DevFull,                  // a device on which every write fails for want of space
    Closed,                   // no standard output at all
    TerminalGone,             // a terminal whose other end has been closed: writes fail
    ReaderGone,               // a pipe whose reader has gone, SIGPIPE at its default
    ReaderGoneSigpipeIgnored, // the same, with SIGPIPE ignored: writes fail
};

struct ChildResult {
    std::string out; // empty for DevFull, Closed and TerminalGone
    std::string err;
    int exit_code = -1; // -1 when the child did not exit normally
    int signal = 0;     // the signal that ended it, if one did
};

// This process's environment, NAME=VALUE entry by entry: what a child
// inherits.
std::vector<std::string> CurrentEnvironment();

// Runs argv[0] (a path) with argv and, when env is given, exactly that
// environment (otherwise this process's), and waits for it. Throws
// std::runtime_error when it cannot start.
ChildResult RunChild(const std::vector<std::string> &argv, const std::vector<std::string> *env,
                     Stdout out);

#endif
