// count_odd_even at the largest bound that the plain loop would also reach
// without overflow, 2^31 - 3: about 2^30 steps in each section, long enough
// to see whether the two sections really run side by side.
#include "count_odd_even.h"

#include <climits>

int main()
{
    count_odd_even(INT_MAX - 2);
    return 0;
}
