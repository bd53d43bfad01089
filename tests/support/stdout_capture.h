#ifndef PARITY_COUNT_STDOUT_CAPTURE_H
#define PARITY_COUNT_STDOUT_CAPTURE_H

#include <cstdio>
#include <string>

// Sends this process's standard output (the descriptor, so printf from any
// thread lands here too) into a temporary file until Release().
class StdoutCapture {
  public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Restores standard output and returns what was written meanwhile;
    // throws std::runtime_error when it could not all be written.
    std::string Release();

  private:
    std::FILE *file_ = nullptr;
    int saved_fd_ = -1;
};

#endif
