#include "count_odd_even.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    count_odd_even(12);

    // A line that never arrived is no success: a write fails in printf, at
    // the flush or at the close.
    bool failed = std::ferror(stdout) != 0;
    int reason = errno; // the failed write's, if there was one
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        reason = errno;
    }
    if (!failed) {
        return EXIT_SUCCESS;
    }
    std::fprintf(stderr, "parity_count: cannot write the result: %s\n", std::strerror(reason));
    return EXIT_FAILURE;
}
