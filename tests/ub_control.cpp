// Undefined behaviour on purpose, for UndefinedBehaviorSanitizer to report
// and stop at: a sanitizer set up to let findings pass would pass every other
// test. The operands come from outside, so that the compiler cannot see the
// overflow coming.
#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char ** /*argv*/)
{
    const int big = argc > 0 ? INT_MAX : 0;
    const int sum = big + argc; // NOLINT: overflows on purpose
    // Only a sanitizer that lets the finding pass gets here.
    std::printf("survived the overflow: %d\n", sum);
    return EXIT_SUCCESS;
}
