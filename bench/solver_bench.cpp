// SPDX-License-Identifier: GPL-3.0-or-later
// The whole calculation (clear, assemble, solve) at full size, production
// band solver against the literal dense elimination, with both timings and
// their ratio. A plain program: the dense run takes seconds and runs once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "arrangements.hpp"
#include "network.hpp"
#include "model/calculate.hpp"

namespace {

using namespace karvento;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The production run, best of `repeats`.
double TimeProduction(const Arrangement& a, const GridGeometry& grid, int repeats, long double& r_total)
{
    const auto solution = std::make_unique<Solution>();
    const auto workspace = std::make_unique<CalcWorkspace>();
    double best = 1e300;
    for (int k = 0; k < repeats; ++k) {
        const auto start = Clock::now();
        if (Calculate(a, grid, *solution, *workspace) != CalcOutcome::Success) std::abort();
        best = std::min(best, Seconds(start));
    }
    r_total = solution->r_total;
    return best;
}

// The literal algorithm: clear the dense 6427 × 6427 matrix, assemble the
// same cells into it, eliminate every row over every column.
double TimeDense(const Arrangement& s, const GridGeometry& grid, long double& r_total)
{
    const auto start = Clock::now();
    r_total = bench::DenseResistance(bench::CellNetwork(s, grid));
    return Seconds(start);
}

void Compare(const char* name, const Arrangement& a)
{
    const GridGeometry grid = bench::FullGrid();
    long double r_band = 0, r_dense = 0;
    const double band = TimeProduction(a, grid, 5, r_band);
    const double dense = TimeDense(a, grid, r_dense);
    std::printf("%-34s band %8.3f s   dense %8.3f s   ratio %6.1fx   R = %.18Lg %s\n", name, band, dense,
                dense / band, r_band, r_band == r_dense ? "(identical)" : "(DIFFERENT!)");
}

}  // namespace

int main()
{
    std::printf("Full-size calculation, %d nodes (clear + assemble + solve)\n", kMaxNodes);
    Compare("(a) Wid1 strip, whole grid", bench::FullStrip());
    Compare("(b) irregular, small electrodes", bench::Irregular());
    return 0;
}
