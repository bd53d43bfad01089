// A deliberate data race, for ThreadSanitizer to find: both sections add to
// one counter with nothing that orders the two writes.
#include <omp.h>

#include <atomic>
#include <cstdio>

// The atomics below are relaxed: they order nothing for the sanitizer. They
// only make sure that two threads take part, one section each, and that the
// two writes come one after the other, where the sanitizer cannot miss them.
static void wait_until(const std::atomic<int> &value, int wanted)
{
    for (long spin = 0; value.load(std::memory_order_relaxed) < wanted && spin < 100000000;
         ++spin) {
    }
}

static void add_first(std::atomic<int> &started, std::atomic<int> &written, int &counter)
{
    started.fetch_add(1, std::memory_order_relaxed);
    wait_until(started, 2);
    ++counter;
    written.store(1, std::memory_order_relaxed);
}

static void add_second(std::atomic<int> &started, const std::atomic<int> &written, int &counter)
{
    started.fetch_add(1, std::memory_order_relaxed);
    wait_until(started, 2);
    wait_until(written, 1);
    ++counter;
}

int main()
{
    int counter = 0;
    std::atomic<int> started{0};
    std::atomic<int> written{0};

    omp_set_num_threads(2);
#pragma omp parallel sections default(none) shared(counter, started, written)
    {
#pragma omp section
        add_first(started, written, counter);
#pragma omp section
        add_second(started, written, counter);
    }
    std::printf("counter: %d\n", counter);
    return 0;
}
