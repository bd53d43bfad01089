#ifndef PARITY_COUNT_TESTS_MAX_ACTIVE_LEVELS_H
#define PARITY_COUNT_TESTS_MAX_ACTIVE_LEVELS_H

#include <omp.h>

// While it lives, the calling thread's max-active-levels is levels: 0 makes
// every region inactive, the same construct run by the calling thread alone
// (a team of one); 1 lets a region have the team that it asks for.
class MaxActiveLevels {
  public:
    explicit MaxActiveLevels(int levels) : saved_(omp_get_max_active_levels())
    {
        omp_set_max_active_levels(levels);
    }
    ~MaxActiveLevels() { omp_set_max_active_levels(saved_); }
    MaxActiveLevels(const MaxActiveLevels &) = delete;
    MaxActiveLevels &operator=(const MaxActiveLevels &) = delete;

  private:
    int saved_;
};

#endif
