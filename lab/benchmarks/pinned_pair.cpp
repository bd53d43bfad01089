/*
 * Times a batch of calls run by one process alone and by two side by side, each pinned to its own
 * processor. PinnedCeiling starts the processes and times them; each is this same program running
 * Partner, and the two sides talk over a pair of pipes in single bytes: ready, go, done. A partner
 * has started, pinned itself and made a warm-up call before the clock runs, so none of that enters
 * the figures.
 */
#include "pinned_pair.h"

#include "record.h"
#include "shifted_workers.h"

#include <fcntl.h>
#include <omp.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads errno, so call it straight after the call that failed. The short reads below throw by
// themselves, because an end of file sets no errno.
[[noreturn]] void Fail(const std::string &what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A partner process, ready to make its calls.
struct PartnerProcess {
    pid_t pid;
    int ready; // its descriptor 3: ready, then done
    int go;    // its descriptor 4
};

// Returns only once the partner has reported ready; TimeBatches later closes both descriptors.
PartnerProcess StartPartner(int copy, int bound, long calls, int processor)
{
    std::array<int, 2> ready{};
    std::array<int, 2> go{};
    if (pipe(ready.data()) != 0 || pipe(go.data()) != 0) {
        Fail("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_adddup2(&actions, go[0], 4);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const pid_t pid = SpawnSelf({"partner", std::to_string(copy), std::to_string(bound),
                                 std::to_string(calls), std::to_string(processor)},
                                {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end still open, the read below would block for ever if
    // the partner died early, instead of returning 0.
    close(ready[1]);
    close(go[0]);
    char word = 0;
    if (read(ready[0], &word, 1) != 1) {
        throw std::runtime_error("a partner process did not get ready");
    }
    return PartnerProcess{pid, ready[0], go[1]};
}

// Starts the partners' batches at once; the seconds until the last is done.
double TimeBatches(const std::vector<PartnerProcess> &partners)
{
    const auto start = std::chrono::steady_clock::now();
    for (const PartnerProcess &p : partners) {
        if (write(p.go, "g", 1) != 1) {
            Fail("cannot start a partner process");
        }
    }
    // Reading in start order still times the last one, since a done byte waits in its pipe: with
    // batches ending at 1.2 s and 1.0 s, the first read returns at 1.2 s and the second at once.
    for (const PartnerProcess &p : partners) {
        char word = 0;
        if (read(p.ready, &word, 1) != 1) {
            throw std::runtime_error("a partner process did not finish its batch");
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const PartnerProcess &p : partners) {
        WaitForSuccess(p.pid);
        close(p.ready);
        close(p.go);
    }
    return seconds;
}

// The processors that this process was given. Where the runtime binds its
// threads (OMP_PROC_BIND), it has bound this thread to one of them before
// main, and its places together hold them all.
std::vector<int> AllowedProcessors()
{
    std::vector<int> allowed;
    for (int place = 0; place < omp_get_num_places(); ++place) {
        std::vector<int> ids(static_cast<std::size_t>(omp_get_place_num_procs(place)));
        omp_get_place_proc_ids(place, ids.data());
        allowed.insert(allowed.end(), ids.begin(), ids.end());
    }
    // Places may overlap; a processor listed twice could be picked for both partners.
    if (!allowed.empty()) {
        std::sort(allowed.begin(), allowed.end());
        allowed.erase(std::unique(allowed.begin(), allowed.end()), allowed.end());
        return allowed;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        Fail("sched_getaffinity");
    }
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            allowed.push_back(static_cast<int>(cpu));
        }
    }
    return allowed;
}

} // namespace

std::array<int, 2> TwoProcessors(std::mt19937 &random)
{
    std::vector<int> allowed = AllowedProcessors();
    if (allowed.size() < 2) {
        throw std::runtime_error("a ceiling of two processors needs two to run on");
    }
    std::shuffle(allowed.begin(), allowed.end(), random);
    return {allowed[0], allowed[1]};
}

CeilingSample PinnedCeiling(int copy, int bound, long calls, std::array<int, 2> on)
{
    const double alone = TimeBatches({StartPartner(copy, bound, calls, on[0])});
    // The lone process has been waited for by now, so it does not compete with the pair. Each of
    // the two makes all the calls: 1.0 s alone and 1.25 s together give a ceiling of 2 × 1.0 /
    // 1.25 = 1.6.
    const double pair = TimeBatches(
        {StartPartner(copy, bound, calls, on[0]), StartPartner(copy, bound, calls, on[1])});
    return CeilingSample{alone, pair, on};
}

int Partner(int copy, int bound, long calls, int processor)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(static_cast<std::size_t>(processor), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        return EXIT_FAILURE;
    }
    omp_set_max_active_levels(0); // a team of one
    const auto call = shifted_workers.at(static_cast<std::size_t>(copy)).call;
    call(bound);
    char word = 'r';
    // Blocks here until TimeBatches writes the go byte. The parent checks only that a byte
    // arrives, not which one.
    if (write(3, &word, 1) != 1 || read(4, &word, 1) != 1) {
        return EXIT_FAILURE;
    }
    for (long i = 0; i < calls; ++i) {
        call(bound);
    }
    word = 'd';
    return write(3, &word, 1) == 1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
