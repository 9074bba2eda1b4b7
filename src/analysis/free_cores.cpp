// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/free_cores.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifdef _OPENMP
#include <omp.h>
#endif

namespace karvento {

namespace {

// OpenBLAS's calls for its thread count, looked up in the library that
// provides dgemm_ to this process (the one CHOLMOD's supernodal
// factorisation calls) and in that library's dependencies: Debian's
// libblas.so.3 of OpenBLAS is a thin layer over libopenblas.so.0, and a
// second OpenBLAS loaded beside it must not be the one set.
using SetThreads = void (*)(int);
using GetThreads = int (*)();

struct BlasThreadCalls {
    SetThreads set = nullptr;
    GetThreads get = nullptr;
};

BlasThreadCalls FindBlasThreadCalls()
{
    BlasThreadCalls calls;
    Dl_info info{};
    void* gemm = dlsym(RTLD_DEFAULT, "dgemm_");
    if (gemm == nullptr || dladdr(gemm, &info) == 0 || info.dli_fname == nullptr) return calls;
    void* blas = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (blas == nullptr) return calls;
    calls.set = reinterpret_cast<SetThreads>(dlsym(blas, "openblas_set_num_threads"));
    calls.get = reinterpret_cast<GetThreads>(dlsym(blas, "openblas_get_num_threads"));
    dlclose(blas);  // only drops the reference taken above: the library stays loaded
    if (calls.set == nullptr || calls.get == nullptr) calls = {};
    return calls;
}

// Threads running or ready to run on the whole machine at this moment, this
// one included (the fourth field of /proc/loadavg, "running/total").
int RunnableNow()
{
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (file == nullptr) return 1;
    double l1 = 0, l5 = 0, l15 = 0;
    int running = 1, total = 0;
    if (std::fscanf(file, "%lf %lf %lf %d/%d", &l1, &l5, &l15, &running, &total) != 5) running = 1;
    std::fclose(file);
    return std::max(1, running);
}

// A thread count the user asked for in the environment (0: none).
int UserThreads()
{
    for (const char* name : {"OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS"}) {
        const char* value = std::getenv(name);
        if (value == nullptr) continue;
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        if (end != value && n > 0) return static_cast<int>(std::min(n, 1024L));
    }
    return 0;
}

int FreeCores()
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    double load = 0;
    if (getloadavg(&load, 1) != 1) load = 0;
    const double busy = std::max(load, static_cast<double>(RunnableNow() - 1));
    return std::max(1, static_cast<int>(std::floor(static_cast<double>(cores) - busy)));
}

}  // namespace

FreeCoreThreads::FreeCoreThreads() : threads_(UserThreads() > 0 ? UserThreads() : FreeCores())
{
#ifdef _OPENMP
    openmp_dynamic_ = omp_get_dynamic();
    openmp_threads_ = omp_get_max_threads();
    omp_set_dynamic(1);
    omp_set_num_threads(threads_);
#endif
    const BlasThreadCalls blas = FindBlasThreadCalls();
    if (blas.set != nullptr) {
        blas_threads_ = std::max(1, blas.get());
        blas_set_ = blas.set;
        blas_set_(threads_);
    }
}

FreeCoreThreads::~FreeCoreThreads()
{
#ifdef _OPENMP
    omp_set_dynamic(openmp_dynamic_);
    omp_set_num_threads(openmp_threads_);
#endif
    if (blas_set_ != nullptr) blas_set_(blas_threads_);
}

}  // namespace karvento
