/*
 * Runs a child process on Windows and collects its output and exit code. RunChild builds the
 * command line and the environment block, hands the child inheritable handles for its output,
 * starts it, and reads the results back through the helpers. Standard error goes to a temporary
 * file whatever out is, so at most one pipe has to be drained while the child runs.
 */
#include "child_process.h"
#include "windows_quoting.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>
#include <stdexcept>

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> env;
    char *block = GetEnvironmentStringsA();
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

// An inheritable handle on a temporary file that goes when it is closed.
HANDLE TemporaryFile()
{
    char dir[MAX_PATH];
    char path[MAX_PATH];
    Check(GetTempPathA(MAX_PATH, dir) != 0, "GetTempPath");
    Check(GetTempFileNameA(dir, "pct", 0, path) != 0, "GetTempFileName");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // The file is deleted once its last handle closes, so this one has to stay open until the
    // output has been read.
    const HANDLE file = CreateFileA(
        path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    Check(file != INVALID_HANDLE_VALUE, "CreateFile");
    return file;
}

std::string ReadAll(HANDLE handle)
{
    std::string text;
    char chunk[4096];
    DWORD n = 0;
    // At the end of a file ReadFile succeeds with n at 0; at the end of a pipe it fails. Both end
    // the loop, as does any other read error.
    while (ReadFile(handle, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0) {
        text.append(chunk, n);
    }
    return text;
}

std::string ReadFromStart(HANDLE file)
{
    // The child's inherited handle shares its file position with this one, so the child's writes
    // have moved it past the text to be read.
    Check(SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER,
          "SetFilePointer");
    return ReadAll(file);
}

} // namespace

ChildResult RunChild(const std::string &program, const std::vector<std::string> &args,
                     const std::vector<std::string> *env, Stdout out)
{
    if (out != Stdout::File && out != Stdout::Pipe && out != Stdout::Closed) {
        throw std::invalid_argument("Windows has no full device, pseudo-terminal or SIGPIPE");
    }
    // The program comes first because the child takes the first word of its command line as
    // argv[0].
    std::string command_line = QuotedArgument(program);
    for (const std::string &arg : args) {
        command_line += ' ' + QuotedArgument(arg);
    }
    // NAME=VALUE\0 ... \0; with the string's own terminator even an empty
    // environment ends in the two NULs that CreateProcess looks for.
    std::string env_block;
    for (const std::string &entry : env != nullptr ? *env : CurrentEnvironment()) {
        env_block += entry + '\0';
    }
    env_block += '\0';

    const HANDLE err_file = TemporaryFile();
    HANDLE out_file = nullptr;
    HANDLE pipe_read = nullptr;
    HANDLE pipe_write = nullptr;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdError = err_file;
    switch (out) {
    case Stdout::File:
        out_file = TemporaryFile();
        startup.hStdOutput = out_file;
        break;
    case Stdout::Pipe: {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        Check(CreatePipe(&pipe_read, &pipe_write, &inherit, 0) != 0, "CreatePipe");
        // Both ends were created inheritable; the child should get the write end alone.
        Check(SetHandleInformation(pipe_read, HANDLE_FLAG_INHERIT, 0) != 0, "SetHandleInformation");
        startup.hStdOutput = pipe_write;
        break;
    }
    // Only Closed arrives here, since the check at the top turns the other kinds away.
    default:
        startup.hStdOutput = nullptr;
        break;
    }

    PROCESS_INFORMATION process{};
    Check(CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                         env_block.data(), nullptr, &startup, &process) != 0,
          "CreateProcess");
    CloseHandle(process.hThread);

    ChildResult result;
    if (out == Stdout::Pipe) {
        // While this process holds a write end, ReadAll would never reach the end of the pipe.
        // Draining comes before the wait, because a child that fills the pipe blocks until someone
        // reads.
        CloseHandle(pipe_write);
        result.out = ReadAll(pipe_read);
        CloseHandle(pipe_read);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    Check(GetExitCodeProcess(process.hProcess, &code) != 0, "GetExitCodeProcess");
    CloseHandle(process.hProcess);
    // A crash shows up here too, as a negative number: 0xC0000005 becomes -1073741819, while
    // signal stays 0.
    result.exit_code = static_cast<int>(code);
    if (out == Stdout::File) {
        result.out = ReadFromStart(out_file);
        CloseHandle(out_file);
    }
    result.err = ReadFromStart(err_file);
    CloseHandle(err_file);
    return result;
}
