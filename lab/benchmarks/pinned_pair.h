#ifndef LAB_BENCHMARKS_PINNED_PAIR_H
#define LAB_BENCHMARKS_PINNED_PAIR_H

// The most that two processors of the machine give just now, which the
// kernel cannot lower by putting two threads on one processor: the same
// team-of-one batch of calls run by one process pinned to a processor, and by
// two side by side, each pinned to a processor of its own. The processes are
// this program again, "partner" on its command line.

#include <array>
#include <random>

// The ceiling is 2 × alone / side by side: 2 where both processors give their
// all (the analysis computes it).
struct CeilingSample {
    double alone_seconds;  // one process's batch
    double pair_seconds;   // both processes' batches, side by side
    std::array<int, 2> on; // the processors
};

// Two different processors of those that this process may run on, picked
// at random. Throws std::runtime_error where it may run on fewer than two.
std::array<int, 2> TwoProcessors(std::mt19937 &random);

// Copy copy of the worker (shifted_workers.h) called calls times at bound in
// each process.
CeilingSample PinnedCeiling(int copy, int bound, long calls, std::array<int, 2> on);

// A partner's side: on processor processor, a team of one, it says on
// descriptor 3 that it is ready, waits for a word on descriptor 4, makes its
// calls and says on descriptor 3 that it is done.
int Partner(int copy, int bound, long calls, int processor);

#endif
