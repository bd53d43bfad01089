#include "count_odd_even.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    count_odd_even(12);

    // A result line that never reached its destination is not a success.
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return EXIT_SUCCESS;
    }
    const int reason = errno;
    std::fprintf(stderr, "parity_count: cannot write the result: %s\n", std::strerror(reason));
    return EXIT_FAILURE;
}
