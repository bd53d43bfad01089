#ifndef LAB_BENCHMARKS_REGIMES_H
#define LAB_BENCHMARKS_REGIMES_H

// count_odd_even on a team of two and on a team of one in three regimes of
// the team, under four policies of the runtime, at three bounds; each sample
// a process of its own, started with the policy's settings, and the pinned
// ceiling (pinned_pair.h) right after each pair of samples:
//   warm   the team formed and woken by calls just before; the calls back to
//          back;
//   woken  each call after a pause longer than either runtime spins for
//          (250 ms; libomp spins for KMP_BLOCKTIME, 200 ms by default, and
//          libgomp for far less), so that the second thread has gone to
//          sleep;
//   fresh  the first calls of a fresh process, whose first call forms the
//          team.
// The policies: nothing set (unbound), OMP_PROC_BIND=spread,
// OMP_PROC_BIND=close, OMP_WAIT_POLICY=active. Every call is recorded
// (call_record.h) in DIRECTORY/calls.csv; each sample's total and its
// ceiling in DIRECTORY/samples.csv; each headed by the program's IDENTITY.

#include <string>
#include <vector>

int Regimes(const std::string &directory, const std::string &identity, bool quick);

// A sample's own process: "regime-sample REGIME BOUND TEAM CALLS", a line
// per call on descriptor 3.
int RegimeSample(const std::vector<std::string> &args);

#endif
