// SPDX-License-Identifier: GPL-3.0-or-later
// While it lives, sizes the threads of the libraries under the sparse
// factorisation to the cores that are really idle: the machine's cores less
// the larger of its load average and the threads running at this moment
// (a busy loop started a second ago counts at once), rounded down; a count
// the user set in OPENBLAS_NUM_THREADS or OMP_NUM_THREADS is taken as it is.
// CHOLMOD's OpenMP loops get dynamic teams of at most that many threads, and
// OpenBLAS, when it is the BLAS CHOLMOD calls, that many threads. Threads
// that wait for busy cores only cost time: beside two busy loops on a
// two-core machine two BLAS threads made the refinement 2.2 times slower
// than one (bench/busy_machine_bench). The previous settings come back at
// the end.
#pragma once

namespace karvento {

class FreeCoreThreads {
public:
    FreeCoreThreads();
    ~FreeCoreThreads();
    FreeCoreThreads(const FreeCoreThreads&) = delete;
    FreeCoreThreads& operator=(const FreeCoreThreads&) = delete;

    int threads() const { return threads_; }
    // Whether the BLAS that CHOLMOD calls (the library that provides dgemm_
    // in this process) is OpenBLAS, whose thread count is then set.
    bool sets_blas_threads() const { return blas_threads_ > 0; }

private:
    int threads_ = 1;
    int openmp_dynamic_ = 0;
    int openmp_threads_ = 0;
    int blas_threads_ = 0;  // 0: the BLAS in use is not OpenBLAS
    void (*blas_set_)(int) = nullptr;
};

}  // namespace karvento
