#ifndef PARITY_COUNT_OPENMP_RUNTIME_TEAM_OF_H
#define PARITY_COUNT_OPENMP_RUNTIME_TEAM_OF_H

#include <omp.h>

// While it lives, the regions that the calling thread starts run on a team
// of one or of two threads. For a team of one, max-active-levels 0 makes
// every region inactive: the same construct, run by the runtime on the
// calling thread alone, with no other thread waiting. Size() is the team
// that a region really gets, for the caller to check.
class TeamOf {
  public:
    explicit TeamOf(int threads) : saved_levels_(omp_get_max_active_levels())
    {
        omp_set_max_active_levels(threads == 1 ? 0 : 1);
#pragma omp parallel num_threads(2) default(none) shared(size_)
        {
#pragma omp single
            size_ = omp_get_num_threads();
        }
    }
    ~TeamOf()
    {
        omp_set_max_active_levels(saved_levels_);
    }
    TeamOf(const TeamOf &) = delete;
    TeamOf &operator=(const TeamOf &) = delete;

    int Size() const
    {
        return size_;
    }

  private:
    int saved_levels_;
    int size_ = 0;
};

#endif
