#ifndef PARITY_COUNT_COUNT_ODD_EVEN_H
#define PARITY_COUNT_COUNT_ODD_EVEN_H

// Counts the odd numbers in 1..limit and the even numbers in 0..limit in two
// parallel sections on a team of two threads, then prints
// "ungerade: <odd>  gerade:<even>" on one line of standard output.
// Correct for every int limit; a negative one counts nothing.
void count_odd_even(int limit);

#endif
