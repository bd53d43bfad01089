#ifndef PARITY_COUNT_COUNT_EVERY_OTHER_H
#define PARITY_COUNT_COUNT_EVERY_OTHER_H

// Each section's loop is a function of its own that starts a 64-byte line:
// there its loop lies within one line, wherever the linker puts the worker.
// A loop that straddles two lines took twice as long per step on a machine
// measured, and inlined into the sections, where a loop fell depended on
// everything linked before it. A build may define the switch itself, empty,
// to inline the loops where they fall (the laboratory's control does).
#ifndef PARITY_COUNT_LOOP_OF_ITS_OWN
#if defined(__GNUC__)
#define PARITY_COUNT_LOOP_OF_ITS_OWN __attribute__((noinline, aligned(64)))
#else
#define PARITY_COUNT_LOOP_OF_ITS_OWN
#endif
#endif

// Counts first, first + 2, ... up to limit, one step per number, straight
// into counter. The early exit keeps n from stepping past INT_MAX when limit
// is near the top of the range. first is a template argument (0 or 1), so
// that each loop is as tight as when it was inlined; static, so that each
// program that compiles the worker has its own copy where its worker is.
template <int first>
PARITY_COUNT_LOOP_OF_ITS_OWN static void count_every_other(int limit, int &counter)
{
    static_assert(first == 0 || first == 1, "the sections count from 0 and from 1");
    counter = 0;
    for (int n = first; n <= limit; n += 2) {
        ++counter;
        if (limit - n < 2) {
            break;
        }
    }
}

#endif
