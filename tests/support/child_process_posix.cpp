#include "child_process.h"
#include "temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>

extern char **environ; // NOLINT(readability-redundant-declaration): POSIX leaves it undeclared

std::vector<std::string> CurrentEnvironment()
{
    std::vector<std::string> env;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        env.emplace_back(*entry);
    }
    return env;
}

namespace {

void Check(bool ok, const char *what)
{
    if (!ok) {
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
}

std::string ReadAll(int fd)
{
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        Check(n >= 0, "read");
        if (n == 0) {
            return text;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

// A temporary file (temporary_file.h) that closes with its owner: the child
// writes through its descriptor, the parent reads it back from the start.
// Close-on-exec, so that only the dup2 in the file actions reaches the child.
struct TemporaryFile {
    std::FILE *file = OpenTemporaryFile();
    TemporaryFile() = default;
    ~TemporaryFile() { std::fclose(file); }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    int Descriptor() const { return fileno(file); }
};

std::string ReadFromStart(int fd)
{
    Check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
    return ReadAll(fd);
}

// The terminal end of a pseudo-terminal whose controlling end is already
// closed: a write to it fails with EIO, as when a terminal window has gone.
int OrphanedTerminal()
{
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    Check(controller >= 0, "posix_openpt");
    Check(grantpt(controller) == 0 && unlockpt(controller) == 0, "grantpt");
    const char *name = ptsname(controller);
    Check(name != nullptr, "ptsname");
    const int terminal = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    Check(terminal >= 0, "open terminal");
    close(controller);
    return terminal;
}

// The argv- or envp-style array for strings: pointers into them, then a
// null pointer. Valid while strings lives unchanged. posix_spawn takes them
// as char *, which only a string that is not const gives.
std::vector<char *> CStrings(std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    std::transform(strings.begin(), strings.end(), std::back_inserter(pointers),
                   // cppcheck-suppress constParameterReference
                   [](std::string &s) { return s.data(); });
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn of argv[0]: 0, or the error that kept it from starting.
int Start(std::vector<std::string> &argv, std::vector<std::string> &env,
          const posix_spawn_file_actions_t *actions, const posix_spawnattr_t *attributes,
          pid_t &pid)
{
    const std::vector<char *> args = CStrings(argv);
    const std::vector<char *> envp = CStrings(env);
    return posix_spawn(&pid, args[0], actions, attributes, args.data(), envp.data());
}

// Waits for the child to end, then reaps it. libomp registers each process
// in /dev/shm and removes the entry only at a normal exit, so a child that
// a test makes abort or kills would leave it behind; it goes while the pid,
// which names it, is still the ended child's.
int WaitFor(pid_t pid)
{
    siginfo_t ended{};
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0) {
        Check(errno == EINTR, "waitid");
    }
    const std::string registration =
        "/dev/shm/__KMP_REGISTERED_LIB_" + std::to_string(pid) + "_" + std::to_string(getuid());
    unlink(registration.c_str());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        Check(errno == EINTR, "waitpid");
    }
    return status;
}

} // namespace

ChildResult RunChild(const std::vector<std::string> &argv, const std::vector<std::string> *env,
                     Stdout out)
{
    const TemporaryFile err_file;
    const int err_fd = err_file.Descriptor();
    std::unique_ptr<TemporaryFile> out_file;
    int out_fd = -1;
    int pipe_fds[2] = {-1, -1};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    switch (out) {
    case Stdout::File:
        out_file = std::make_unique<TemporaryFile>();
        out_fd = out_file->Descriptor();
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
        break;
    case Stdout::Pipe:
        Check(pipe2(pipe_fds, O_CLOEXEC) == 0, "pipe2");
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
        break;
    case Stdout::DevFull:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case Stdout::Closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    case Stdout::TerminalGone:
        out_fd = OrphanedTerminal();
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
        break;
    case Stdout::ReaderGone:
    case Stdout::ReaderGoneSigpipeIgnored:
        Check(pipe2(pipe_fds, O_CLOEXEC) == 0, "pipe2");
        close(pipe_fds[0]);
        out_fd = pipe_fds[1];
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
        break;
    }
    // SIGPIPE as the case wants it, whatever this process inherited: an
    // ignored signal stays ignored across exec, a default one does not.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &sigpipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    struct sigaction saved = {};
    const bool ignore_sigpipe = out == Stdout::ReaderGoneSigpipeIgnored;
    if (ignore_sigpipe) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &saved);
        posix_spawnattr_setflags(&attributes, 0);
    }

    std::vector<std::string> argv_strings = argv;
    std::vector<std::string> env_strings = env != nullptr ? *env : CurrentEnvironment();
    pid_t pid = 0;
    const int failed = Start(argv_strings, env_strings, &actions, &attributes, pid);
    if (ignore_sigpipe) {
        sigaction(SIGPIPE, &saved, nullptr);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
    }

    ChildResult result;
    if (out == Stdout::Pipe) {
        close(pipe_fds[1]);
        result.out = ReadAll(pipe_fds[0]);
        close(pipe_fds[0]);
    }
    const int status = WaitFor(pid);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (out == Stdout::File) {
        result.out = ReadFromStart(out_fd);
    }
    if (out_fd >= 0 && out_file == nullptr) {
        close(out_fd);
    }
    result.err = ReadFromStart(err_fd);
    return result;
}
