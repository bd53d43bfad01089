#include "count_odd_even.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    count_odd_even(12);

    // A result line that never reached its destination is not a success. A
    // write can fail inside printf (on a terminal, which is line-buffered:
    // only the error indicator shows it), when the buffer is flushed, or only
    // when the descriptor is closed; fclose does the last two.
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
