#ifndef LAB_BENCHMARKS_CALL_RECORD_H
#define LAB_BENCHMARKS_CALL_RECORD_H

// One call of the worker, as this process timed it and as the OpenMP runtime
// reported it (runtime_observer.h): how long it took, which thread ran which
// section, where each thread ran, and what the kernel did to the process's
// threads meanwhile.

#include <array>

struct CallRecord {
    double ns = 0;
    int threads = 0;                           // that ran the region's body
    std::array<int, 2> section_thread{-1, -1}; // the thread that ran section 0, section 1
    std::array<int, 2> cpu_at_enter{-1, -1};   // thread 0's and thread 1's processor as it
    std::array<int, 2> cpu_at_leave{-1, -1};   // entered the region's body, and as it left it
    long involuntary_switches = 0;             // of every thread of the process, during the call
    long migrations = -1;                      // likewise; -1 where the kernel does not say

    // Both sections on one thread.
    bool OneThreadRanBoth() const;
    // Both threads on one processor as they entered the body, or as they left.
    bool ThreadsSharedAProcessor() const;
};

// Calls call(bound) once and records it.
CallRecord ObserveCall(void (*call)(int), int bound);

#endif
