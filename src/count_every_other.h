#ifndef PARITY_COUNT_COUNT_EVERY_OTHER_H
#define PARITY_COUNT_COUNT_EVERY_OTHER_H

// Counts first, first + 2, ... up to limit, one step per number, straight
// into counter. The early exit keeps n from stepping past INT_MAX when limit
// is near the top of the range.
inline void count_every_other(int first, int limit, int &counter)
{
    counter = 0;
    for (int n = first; n <= limit; n += 2) {
        ++counter;
        if (limit - n < 2) {
            break;
        }
    }
}

#endif
