// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/free_cores.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace karvento {

namespace {

// OpenBLAS's calls for its thread count, looked up in the running process:
// present only when the system's BLAS is OpenBLAS.
using SetThreads = void (*)(int);
using GetThreads = int (*)();

SetThreads BlasSetThreads() { return reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads")); }
GetThreads BlasGetThreads() { return reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads")); }

int FreeCores()
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    double load = 0;
    if (getloadavg(&load, 1) != 1) load = 0;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(cores) - load)));
}

}  // namespace

FreeCoreThreads::FreeCoreThreads() : threads_(FreeCores())
{
#ifdef _OPENMP
    openmp_dynamic_ = omp_get_dynamic();
    omp_set_dynamic(1);
#endif
    const SetThreads set = BlasSetThreads();
    const GetThreads get = BlasGetThreads();
    if (set != nullptr && get != nullptr) {
        blas_threads_ = get();
        set(threads_);
    }
}

FreeCoreThreads::~FreeCoreThreads()
{
#ifdef _OPENMP
    omp_set_dynamic(openmp_dynamic_);
#endif
    if (blas_threads_ > 0) BlasSetThreads()(blas_threads_);
}

}  // namespace karvento
