// SPDX-License-Identifier: GPL-3.0-or-later
// The refinement of a full-size body after an L-cut (levels k = 1, 2, 4, 8,
// as the continuum estimate takes them) on an idle machine and beside two
// busy loops (two processes spinning, one per core of a two-core machine):
// wall and CPU time (getrusage of this process: the factorisation's threads
// included, the busy loops not) with the threads chosen by the solver
// against one thread (OPENBLAS_NUM_THREADS=1), and the ratios. The busy
// loops run only while their runs do. Pass "two" to add runs with two
// threads forced (OPENBLAS_NUM_THREADS=2), the cost of threads on busy cores.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/free_cores.hpp"
#include "analysis/refine.hpp"
#include "films.hpp"
#include "model/arrangement.hpp"

namespace {

using namespace karvento;

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Times {
    double wall = 0;
    double cpu = 0;
    double r = 0;
    int threads = 0;
};

// One refinement; `threads` is the environment's thread count (nullptr:
// the solver's own choice).
Times Refine(const Film& film, const char* threads)
{
    if (threads != nullptr) setenv("OPENBLAS_NUM_THREADS", threads, 1);
    else unsetenv("OPENBLAS_NUM_THREADS");
    Times times;
    times.threads = FreeCoreThreads().threads();  // what the first level will be given
    RefinementOptions options;
    options.max_k = 8;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    const RefinementResult result = RefineToContinuum(film, options);
    times.cpu = CpuSeconds() - cpu;
    times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.r = result.estimate.r;
    return times;
}

// Processes that spin until killed.
class BusyLoops {
public:
    explicit BusyLoops(int n)
    {
        for (int i = 0; i < n; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
        usleep(200'000);  // let them reach the run queue
    }
    ~BusyLoops()
    {
        for (const pid_t pid : pids_) kill(pid, SIGKILL);
        for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

void Print(const char* what, const Times& t, const Times& single)
{
    std::printf("  %-34s %2d %9.3f %9.3f %11.2f %11.2f   R = %.10g\n", what, t.threads, t.wall, t.cpu, t.wall / single.wall,
                t.cpu / single.cpu, t.r);
}

void Compare(const char* title, const Film& film, bool two)
{
    std::printf("%s\n  %-34s %2s %9s %9s %11s %11s\n", title, "threads", "n", "wall s", "CPU s", "wall ratio", "CPU ratio");
    const Times single = Refine(film, "1");
    const Times chosen = Refine(film, nullptr);
    Print("one (OPENBLAS_NUM_THREADS=1)", single, single);
    Print("chosen by the solver", chosen, single);
    if (two) Print("two (OPENBLAS_NUM_THREADS=2)", Refine(film, "2"), single);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool two = argc > 1 && std::strcmp(argv[1], "two") == 0;
    Film film = testing::Strip(kMaxNx - 2, kMaxNy);
    for (const CutCell& c : CutPath(film, ParseCut("l:30,0:up:40:right:60"))) film.at(c.x, c.y) = Material::Iso;
    std::printf("Refinement k = 1 ... 8 of a %d x %d body after an L-cut; OpenBLAS thread count %s\n", film.columns,
                film.rows, FreeCoreThreads().sets_blas_threads() ? "set by the solver" : "not set (no OpenBLAS)");
    Compare("Idle machine (as idle as it is)", film, two);
    {
        const BusyLoops loops(2);
        Compare("Beside two busy loops", film, two);
    }
    return 0;
}
