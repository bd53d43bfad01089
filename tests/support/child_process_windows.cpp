/*
 * Starts a Windows program with a given argument list and environment, waits for it to end, and
 * returns its exit code with the text it wrote. Standard error goes to a temporary file, standard
 * output to a second file, a pipe or nowhere. The child writes through inherited handles, so a
 * pipe is drained while the child runs, and files are read back after it has exited. Failed
 * Windows calls that go through Check become exceptions carrying the system's error number.
 */
#include "child_process.h"
#include "temporary_file.h"
#include "windows_quoting.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> env;
    char *block = GetEnvironmentStringsA();
    // The block is a run of NUL-terminated strings closed by an empty one: in "A=1\0B=2\0\0" the
    // step is 3 + 1 to reach B=2, then 4 more to the empty string that ends the loop.
    for (const char *entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
        env.emplace_back(entry);
    }
    FreeEnvironmentStringsA(block);
    return env;
}

namespace {

void Check(bool ok, const char *what)
{
    if (!ok) {
        throw std::runtime_error(std::string(what) + " failed, error " +
                                 std::to_string(GetLastError()));
    }
}

// The handle under a stream, made one that a child inherits.
HANDLE InheritedHandle(std::FILE *file)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
    auto *const handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    Check(SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != 0,
          "SetHandleInformation");
    return handle;
}

// A temporary file (temporary_file.h) whose handle a child inherits; it
// goes when the last handle on it is closed.
struct InheritableTemporaryFile {
    std::FILE *file = OpenTemporaryFile();
    // Initialized from file, so it must stay declared after it.
    HANDLE handle = InheritedHandle(file);
    InheritableTemporaryFile() = default;
    // fclose also closes the handle underneath, so handle must not be closed on its own.
    ~InheritableTemporaryFile() { std::fclose(file); }
    InheritableTemporaryFile(const InheritableTemporaryFile &) = delete;
    InheritableTemporaryFile &operator=(const InheritableTemporaryFile &) = delete;
};

std::string ReadAll(HANDLE handle)
{
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    // A pipe whose last write end has closed makes ReadFile fail, a file at its end gives 0 bytes;
    // both end the loop, as does any other read error.
    while (ReadFile(handle, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) {
        text.append(chunk, n);
    }
    return text;
}

std::string ReadFromStart(HANDLE file)
{
    // The inherited handle shares its file position with the child, which leaves it after the last
    // byte written.
    Check(SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER,
          "SetFilePointer");
    return ReadAll(file);
}

} // namespace

ChildResult RunChild(const std::vector<std::string> &argv, const std::vector<std::string> *env,
                     Stdout out)
{
    if (out != Stdout::File && out != Stdout::Pipe && out != Stdout::Closed) {
        throw std::invalid_argument("Windows has no full device, pseudo-terminal or SIGPIPE");
    }
    std::string command_line;
    for (const std::string &arg : argv) {
        command_line += (command_line.empty() ? "" : " ") + QuotedArgument(arg);
    }
    // NAME=VALUE\0 ... \0; with the string's own terminator even an empty
    // environment ends in the two NULs that CreateProcess looks for.
    std::string env_block;
    // A null env passes on this process's environment; an empty vector gives the child no
    // variables.
    for (const std::string &entry : env != nullptr ? *env : CurrentEnvironment()) {
        env_block += entry + '\0';
    }
    env_block += '\0';

    const InheritableTemporaryFile err_file;
    std::unique_ptr<InheritableTemporaryFile> out_file;
    HANDLE pipe_read = nullptr;
    HANDLE pipe_write = nullptr;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdError = err_file.handle;
    switch (out) {
    case Stdout::File:
        out_file = std::make_unique<InheritableTemporaryFile>();
        startup.hStdOutput = out_file->handle;
        break;
    case Stdout::Pipe: {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        Check(CreatePipe(&pipe_read, &pipe_write, &inherit, 0) != 0, "CreatePipe");
        // Both ends were created inheritable; the child is to get the write end alone.
        Check(SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, 0) != 0, "SetHandleInformation");
        startup.hStdOutput = pipe_write;
        break;
    }
    default:
        startup.hStdOutput = nullptr;
        break;
    }

    PROCESS_INFORMATION process{};
    Check(CreateProcessA(argv.at(0).c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                         env_block.data(), nullptr, &startup, &process) != 0,
          "CreateProcess");
    CloseHandle(process.hThread);

    ChildResult result;
    if (out == Stdout::Pipe) {
        // While this copy of the write end is open, ReadAll would never see the pipe's end.
        // Reading comes before the wait because a child blocked on a full pipe would not exit.
        CloseHandle(pipe_write);
        result.out = ReadAll(pipe_read);
        CloseHandle(pipe_read);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    Check(GetExitCodeProcess(process.hProcess, &code) != 0, "GetExitCodeProcess");
    CloseHandle(process.hProcess);
    // Codes above INT_MAX turn negative: 0xC0000005 becomes -1073741819.
    result.exit_code = static_cast<int>(code);
    if (out == Stdout::File) {
        result.out = ReadFromStart(out_file->handle);
    }
    result.err = ReadFromStart(err_file.handle);
    return result;
}
