// SPDX-License-Identifier: GPL-3.0-or-later
// While it lives, sizes the threads of the libraries under the sparse
// factorisation to the cores that are free (the machine's cores less its
// load): CHOLMOD's OpenMP loops get dynamic teams, and OpenBLAS, when it is
// the BLAS in use, that many threads. Threads that wait for busy cores only
// cost time: on a shared two-core machine two BLAS threads made the
// refinement 1.8 times slower than one. The previous settings come back at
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

private:
    int threads_ = 1;
    int openmp_dynamic_ = 0;
    int blas_threads_ = 0;  // 0: the BLAS in use is not OpenBLAS
};

}  // namespace karvento
