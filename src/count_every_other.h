#ifndef PARITY_COUNT_COUNT_EVERY_OTHER_H
#define PARITY_COUNT_COUNT_EVERY_OTHER_H

// Each loop on a 64-byte line of its own, so that where the linker puts the
// worker cannot split it across two lines (which doubled its time per step
// on a machine measured).
#if defined(__GNUC__)
#define PARITY_COUNT_LOOP_OF_ITS_OWN __attribute__((noinline, aligned(64)))
#else
#define PARITY_COUNT_LOOP_OF_ITS_OWN
#endif

// Counts first, first + 2, ... up to limit into counter, a step per number.
// The early exit keeps n from stepping past INT_MAX at the top of the range.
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
