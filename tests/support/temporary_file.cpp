#include "temporary_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void Fail(const std::string &what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Room for what a test writes there: a page, written through to the file
// system and taken back. A full file system fails here, saying where.
std::FILE *WithRoom(std::FILE *file, const std::string &dir)
{
    static const char page[4096] = {};
    if (std::fwrite(page, 1, sizeof page, file) != sizeof page || std::fflush(file) != 0 ||
        std::fseek(file, 0, SEEK_SET) != 0) {
        const int error = errno;
        std::fclose(file);
        errno = error;
        Fail("cannot write a temporary file in " + dir);
    }
#ifdef _WIN32
    const int truncated = _chsize(_fileno(file), 0);
#else
    const int truncated = ftruncate(fileno(file), 0);
#endif
    if (truncated != 0) {
        Fail("cannot empty a temporary file in " + dir);
    }
    return file;
}

} // namespace

std::FILE *OpenTemporaryFile()
{
#ifdef _WIN32
    char dir[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, dir) == 0 || GetTempFileNameA(dir, "pct", 0, path) == 0) {
        throw std::runtime_error("no temporary file name, error " + std::to_string(GetLastError()));
    }
    // _O_TEMPORARY: the file goes when its last descriptor is closed.
    const int fd = _open(path, _O_RDWR | _O_BINARY | _O_TEMPORARY);
    if (fd < 0) {
        Fail(std::string("cannot open ") + path);
    }
    std::FILE *file = _fdopen(fd, "w+b");
#else
    const char *tmpdir = std::getenv("TMPDIR");
    const std::string dir = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    std::string path = dir + "/parity_count_test_XXXXXX";
    // Close-on-exec, so that only what a test hands a child reaches it.
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot make a temporary file in " + dir);
    }
    unlink(path.c_str());
    std::FILE *file = fdopen(fd, "w+");
#endif
    if (file == nullptr) {
        Fail("fdopen");
    }
    return WithRoom(file, dir);
}
