// SPDX-License-Identifier: GPL-3.0-or-later
// The thread count reaches the BLAS that CHOLMOD is linked against (the
// library loaded as libblas.so.3 and what it depends on), and comes back.
#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "analysis/free_cores.hpp"

namespace karvento {
namespace {

using GetThreads = int (*)();

// OpenBLAS's thread count as the BLAS loaded for CHOLMOD reports it.
GetThreads CholmodBlasThreads()
{
    void* blas = dlopen("libblas.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (blas == nullptr) return nullptr;
    auto get = reinterpret_cast<GetThreads>(dlsym(blas, "openblas_get_num_threads"));
    dlclose(blas);
    return get;
}

class ThreadsVariable {
public:
    ThreadsVariable()
    {
        if (const char* v = std::getenv("OPENBLAS_NUM_THREADS")) saved_ = v;
    }
    ~ThreadsVariable()
    {
        if (saved_) setenv("OPENBLAS_NUM_THREADS", saved_->c_str(), 1);
        else unsetenv("OPENBLAS_NUM_THREADS");
    }

private:
    std::optional<std::string> saved_;
};

TEST(FreeCoreThreads, SetsTheThreadsOfTheBlasCholmodCallsAndRestoresThem)
{
    const GetThreads get = CholmodBlasThreads();
    if (get == nullptr) GTEST_SKIP() << "the BLAS loaded for CHOLMOD is not OpenBLAS";
    const ThreadsVariable restore;
    const int before = get();
    const int other = before == 1 ? 2 : 1;
    setenv("OPENBLAS_NUM_THREADS", std::to_string(other).c_str(), 1);
    {
        const FreeCoreThreads threads;
        EXPECT_TRUE(threads.sets_blas_threads());
        EXPECT_EQ(threads.threads(), other);
        EXPECT_EQ(get(), other);
    }
    EXPECT_EQ(get(), before);
}

}  // namespace
}  // namespace karvento
