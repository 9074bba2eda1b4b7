// The whole calculation (clear, assemble, solve) at full size, production
// band solver against the literal dense elimination, with both timings and
// their ratio. A plain program: the dense run takes seconds and runs once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "arrangements.hpp"
#include "model/calculate.hpp"
#include "dense_oracle.hpp"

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
    testing::DenseSystem dense(kNodeCapacity - 1);
    std::fill(dense.a.begin(), dense.a.end(), 0.0L);
    int plus_node = 0, minus_node = 0;
    for (int i = 0; i < grid.nx; ++i) {
        for (int j = 0; j < grid.ny; ++j) {
            const Material m = s.quad[i][j];
            const long double g = s.edge_conductance[material_code(m)];
            const int ll = NodeIndex(grid, i, j), lr = ll + 1, ul = NodeIndex(grid, i, j + 1), ur = ul + 1;
            if (m == Material::Plus) plus_node = ll;
            if (m == Material::Minus) minus_node = ll;
            for (auto [a, b] : {std::pair{ll, lr}, {lr, ur}, {ur, ul}, {ll, ul}}) {
                dense.at(a, a) = dense.at(a, a) + g;
                dense.at(b, b) = dense.at(b, b) + g;
                dense.at(a, b) = dense.at(a, b) - g;
                dense.at(b, a) = dense.at(b, a) - g;
            }
        }
    }
    dense.source[plus_node] = 1.0L;
    dense.source[minus_node] = -1.0L;
    if (!testing::DenseGaussSolve(dense, minus_node)) std::abort();
    r_total = dense.potential[plus_node];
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
