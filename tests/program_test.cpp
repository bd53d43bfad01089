#include "child_process.h"
#include "test_build.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
// Standard output and error are text streams there: a newline leaves as CR LF.
const std::string newline = "\r\n";
#else
const std::string newline = "\n";
#endif

// The program's exit statuses: the line written, and the line lost.
constexpr int written = 0;
constexpr int not_written = 1;

// What the program prints, as this platform's text stream writes it.
std::string PrintedLine()
{
    std::string line = ResultLine();
    line.replace(line.size() - 1, 1, newline);
    return line;
}

// The program and args, started through this build's emulator, if any.
std::vector<std::string> ProgramWith(const std::vector<std::string> &args)
{
    std::vector<std::string> argv = Emulator();
    argv.emplace_back(PARITY_COUNT_PROGRAM);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

template <class Case> std::string CaseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// The environment that a launch starts from.
enum class Environment {
    Inherited, // this process's: the tests' own, without the caller's settings
    Empty,     // nothing but the build's own settings (a sanitizer's)
};

// The environment for a launch: the one it starts from, plus settings.
std::vector<std::string> EnvironmentOf(Environment from, const std::vector<std::string> &settings)
{
    std::vector<std::string> env =
        from == Environment::Empty ? OwnSettings() : CurrentEnvironment();
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

// What standard error may hold besides nothing.
enum class Stderr {
    Empty,
    // LLVM's runtime warns when OMP_THREAD_LIMIT forbids the team of two that
    // the program asks for; the warning is the runtime's, not ours.
    MayHoldRuntimeWarnings,
};

// One way a user may start the program; each must print the line and
// succeed.
struct Launch {
    const char *name;
    std::vector<std::string> args;
    Environment environment;
    std::vector<std::string> settings; // NAME=VALUE added to the environment
    Stdout out;
    Stderr err = Stderr::Empty;
};

// stderr without the OpenMP runtime's own "OMP: ..." lines.
std::string WithoutRuntimeWarnings(const std::string &err)
{
    std::string kept;
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
        if (err.compare(start, 5, "OMP: ") != 0) {
            kept.append(err, start, end - start);
        }
        start = end;
    }
    return kept;
}

void PrintTo(const Launch &run, std::ostream *os)
{
    *os << run.name;
}

class ProgramRun : public testing::TestWithParam<Launch> {};

TEST_P(ProgramRun, PrintsTheLineAloneAndSucceeds)
{
    const Launch &run = GetParam();
    const std::vector<std::string> env = EnvironmentOf(run.environment, run.settings);
    const ChildResult result = RunChild(ProgramWith(run.args), &env, run.out);
    EXPECT_EQ(result.out, PrintedLine());
    EXPECT_EQ(run.err == Stderr::MayHoldRuntimeWarnings ? WithoutRuntimeWarnings(result.err)
                                                        : result.err,
              "");
    EXPECT_EQ(result.exit_code, written);
}

constexpr Environment inherited = Environment::Inherited;

INSTANTIATE_TEST_SUITE_P(
    , ProgramRun,
    testing::Values(
        Launch{"Plain", {}, inherited, {}, Stdout::File},
        Launch{"ToAPipe", {}, inherited, {}, Stdout::Pipe},
        Launch{"WithArguments",
               {"--help", "-v", "13", "", "zwei Worte", "*"},
               inherited,
               {},
               Stdout::File},
        Launch{"WithArgumentsToAPipe", {"--version"}, inherited, {}, Stdout::Pipe},
        Launch{"EmptyEnvironment", {}, Environment::Empty, {}, Stdout::File},
        Launch{"UnrelatedEnvironment",
               {},
               Environment::Empty,
               {"LIMIT=13", "LANG=de_DE.UTF-8"},
               Stdout::File},
        Launch{"OmpNumThreads1", {}, inherited, {"OMP_NUM_THREADS=1"}, Stdout::File},
        Launch{"OmpNumThreads8", {}, inherited, {"OMP_NUM_THREADS=8"}, Stdout::Pipe},
        Launch{"OmpThreadLimit1",
               {},
               inherited,
               {"OMP_THREAD_LIMIT=1"},
               Stdout::File,
               Stderr::MayHoldRuntimeWarnings},
        Launch{"OmpDynamic", {}, inherited, {"OMP_DYNAMIC=true"}, Stdout::File},
        Launch{"OmpWaitPolicyPassive", {}, inherited, {"OMP_WAIT_POLICY=passive"}, Stdout::Pipe}),
    CaseName<Launch>);

// A result line that could not be written must not pass for success.
struct FailedWrite {
    const char *name;
    Stdout out;
    int reason;
};

void PrintTo(const FailedWrite &write, std::ostream *os)
{
    *os << write.name;
}

class ProgramFailedWrite : public testing::TestWithParam<FailedWrite> {};

TEST_P(ProgramFailedWrite, SaysWhyAndFails)
{
    const FailedWrite &write = GetParam();
#ifdef _WIN32
    if (write.out != Stdout::Closed) {
        GTEST_SKIP() << "Windows has no full device, pseudo-terminal or SIGPIPE";
    }
#endif
    const ChildResult result = RunChild(ProgramWith({}), nullptr, write.out);
    EXPECT_EQ(result.err, "parity_count: cannot write the result: " +
                              std::string(std::strerror(write.reason)) + newline);
    EXPECT_EQ(result.exit_code, not_written);
}

INSTANTIATE_TEST_SUITE_P(, ProgramFailedWrite,
                         testing::Values(FailedWrite{"DeviceFull", Stdout::DevFull, ENOSPC},
                                         FailedWrite{"StdoutClosed", Stdout::Closed, EBADF},
                                         FailedWrite{"TerminalGone", Stdout::TerminalGone, EIO},
                                         FailedWrite{"ReaderGoneSigpipeIgnored",
                                                     Stdout::ReaderGoneSigpipeIgnored, EPIPE}),
                         CaseName<FailedWrite>);

#ifndef _WIN32
// With SIGPIPE at its default the program ends as Unix filters do when their
// reader has gone: killed by the signal, without a word.
TEST(ProgramReaderGone, DiesOfSigpipeWithoutAWord)
{
    const ChildResult result = RunChild(ProgramWith({}), nullptr, Stdout::ReaderGone);
    EXPECT_EQ(result.signal, SIGPIPE);
    EXPECT_EQ(result.err, "");
}
#endif

// A runtime that cannot start the second thread stops the program itself,
// with its own message and a failure status: no line, and never success. A
// stack larger than the address space makes sure that it cannot.
TEST(ProgramWithoutASecondThread, PrintsNoLineAndFails)
{
    const std::string stack_size =
        sizeof(void *) == 8 ? "OMP_STACKSIZE=2147483648G" : "OMP_STACKSIZE=4095M";
    const std::vector<std::string> env = EnvironmentOf(Environment::Inherited, {stack_size});
    const ChildResult result = RunChild(ProgramWith({}), &env, Stdout::File);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
    EXPECT_NE(result.exit_code, written);
}

// Where the program may run: on any of this process's processors, or on
// one alone, where its two threads take turns.
enum class Processors { Any, One };

#ifdef __linux__
// While it lives, the calling thread, and so what it starts, runs on the
// first processor that it may use.
class OnOneProcessor {
  public:
    OnOneProcessor()
    {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OnOneProcessor() { sched_setaffinity(0, sizeof saved_, &saved_); }
    OnOneProcessor(const OnOneProcessor &) = delete;
    OnOneProcessor &operator=(const OnOneProcessor &) = delete;

  private:
    cpu_set_t saved_{};
};
#endif

int WrongRuns(int runs)
{
    int wrong = 0;
    for (int run = 0; run < runs; ++run) {
        const ChildResult result = RunChild(ProgramWith({}), nullptr, Stdout::Pipe);
        wrong += result.out == PrintedLine() && result.exit_code == written ? 0 : 1;
    }
    return wrong;
}

// Whether a program starts slowly here: under an emulator (qemu), under
// Wine, whose ntdll says so, or with a sanitizer's runtime.
bool SlowToStart()
{
#ifdef _WIN32
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): only asked whether it exists
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
#else
    return !Emulator().empty() || *sanitizer != '\0';
#endif
}

// A race shows up as a wrong line now and then, so one run proves little.
// Where a program starts slowly, a tenth of the runs: the emulators run the
// threads with this machine's memory ordering, where the native runs look
// for races, and ThreadSanitizer sees a race in any run, by the accesses'
// order in the synchronisation, not by their timing.
class ProgramRepeated : public testing::TestWithParam<Processors> {};

TEST_P(ProgramRepeated, PrintsTheSameLineEveryRun)
{
    const int runs = SlowToStart() ? 20 : 200;
    if (GetParam() == Processors::Any) {
        EXPECT_EQ(WrongRuns(runs), 0);
        return;
    }
#ifdef __linux__
    const OnOneProcessor one;
    EXPECT_EQ(WrongRuns(runs), 0);
#else
    GTEST_SKIP() << "pinned to one processor only on Linux";
#endif
}

std::string ProcessorsName(const testing::TestParamInfo<Processors> &info)
{
    return info.param == Processors::Any ? "OnAnyProcessor" : "OnOneProcessor";
}

INSTANTIATE_TEST_SUITE_P(, ProgramRepeated, testing::Values(Processors::Any, Processors::One),
                         ProcessorsName);

// Under Wine a Windows program's temporary folder is TMPDIR's, which the
// launcher (scripts/wine-headless.sh) sets in the prefix: Wine itself runs
// without TMPDIR, and ctest notes it as PARITY_COUNT_TMPDIR.
TEST(TemporaryFiles, GoWhereTmpdirSays)
{
#ifdef _WIN32
    const char *tmpdir = std::getenv("PARITY_COUNT_TMPDIR");
    if (tmpdir == nullptr || tmpdir[0] != '/') {
        GTEST_SKIP() << "not under Wine, or TMPDIR unset";
    }
    std::string wanted = std::string("Z:") + tmpdir;
    std::replace(wanted.begin(), wanted.end(), '/', '\\');
    if (wanted.back() != '\\') {
        wanted += '\\';
    }
    char got[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, got), 0U);
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    EXPECT_EQ(lower(got), lower(wanted));
#else
    GTEST_SKIP() << "a POSIX test opens its files in TMPDIR's folder by name";
#endif
}

// The manual page's EXIT STATUS lists, as .TP items, exactly the statuses
// that the tests above find: the line written, and the line lost.
TEST(ManualPage, GivesTheProgramsExitStatuses)
{
    std::ifstream page(manual_page_source);
    ASSERT_TRUE(page) << "cannot read " << manual_page_source;
    std::string line;
    bool in_section = false;
    bool item = false;
    std::set<int> listed;
    while (std::getline(page, line)) {
        if (line.rfind(".SH", 0) == 0) {
            in_section = line == ".SH EXIT STATUS";
        } else if (in_section && line == ".TP") {
            item = true;
            continue;
        } else if (in_section && item && line.rfind(".B ", 0) == 0) {
            std::istringstream words(line.substr(3));
            int status = -1;
            if (words >> status) {
                listed.insert(status);
            }
        }
        item = false;
    }
    EXPECT_EQ(listed, (std::set<int>{written, not_written}));
}

} // namespace
