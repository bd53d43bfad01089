#include "stdout_capture.h"

#include "temporary_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// What was written before the capture stays out of it.
int FlushAndDuplicateStdout()
{
    std::fflush(stdout);
    return dup(fileno(stdout));
}

} // namespace

StdoutCapture::StdoutCapture() : file_(OpenTemporaryFile()), saved_fd_(FlushAndDuplicateStdout())
{
    if (saved_fd_ < 0 || dup2(fileno(file_), fileno(stdout)) < 0) {
        if (saved_fd_ >= 0) {
            close(saved_fd_);
        }
        std::fclose(file_);
        throw std::runtime_error("cannot redirect stdout");
    }
}

StdoutCapture::~StdoutCapture()
{
    if (saved_fd_ < 0) {
        return;
    }
    try {
        Release();
    } catch (const std::runtime_error &) { // NOLINT(bugprone-empty-catch): a test that left
        // its capture unread asserts nothing on it
    }
}

std::string StdoutCapture::Release()
{
    // What could not be written (a full file system) is no empty output.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int error = errno;
    std::clearerr(stdout);
    dup2(saved_fd_, fileno(stdout));
    close(saved_fd_);
    saved_fd_ = -1;

    std::string text;
    const bool read = written && std::fseek(file_, 0, SEEK_SET) == 0;
    char chunk[4096];
    size_t n = 0;
    while (read && (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) {
        text.append(chunk, n);
    }
    std::fclose(file_);
    file_ = nullptr;
    if (!written) {
        throw std::runtime_error(std::string("cannot write the captured output: ") +
                                 std::strerror(error));
    }
    return text;
}
