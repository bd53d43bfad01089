#ifndef LAB_BENCHMARKS_SHIFTED_WORKERS_H
#define LAB_BENCHMARKS_SHIFTED_WORKERS_H

// The copies of the worker that an in-process benchmark holds: the
// product's count_odd_even built once per shift under the name
// count_odd_even_at_SHIFT, each after padding.cpp's page start and SHIFT
// bytes (lab/benchmarks/CMakeLists.txt builds one per entry below; a copy
// that is not built does not link).

#include <array>

void count_odd_even_at_0(int limit);
void count_odd_even_at_16(int limit);
void count_odd_even_at_32(int limit);
void count_odd_even_at_48(int limit);
void count_odd_even_at_64(int limit);
void count_odd_even_at_80(int limit);
void count_odd_even_at_96(int limit);
void count_odd_even_at_112(int limit);

struct ShiftedWorker {
    int shift; // bytes further into its page than the first copy
    void (*call)(int limit);
};

inline constexpr std::array<ShiftedWorker, 8> shifted_workers{
    ShiftedWorker{0, count_odd_even_at_0},   ShiftedWorker{16, count_odd_even_at_16},
    ShiftedWorker{32, count_odd_even_at_32}, ShiftedWorker{48, count_odd_even_at_48},
    ShiftedWorker{64, count_odd_even_at_64}, ShiftedWorker{80, count_odd_even_at_80},
    ShiftedWorker{96, count_odd_even_at_96}, ShiftedWorker{112, count_odd_even_at_112},
};

#endif
