// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/thermal.hpp"

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <stdexcept>

#include "analysis/cholmod_support.hpp"
#include "analysis/free_cores.hpp"

namespace karvento {

// Every cell is a cell_m square with the same own conductance. of_film_cell is the identity, so
// film cell k is grid cell k. Negative counts give an empty grid.
ThermalGrid UniformGrid(int columns, int rows, double cell_m, double lateral_w_per_k, double own_w_per_k)
{
    ThermalGrid g;
    g.widths_m.assign(static_cast<std::size_t>(std::max(columns, 0)), cell_m);
    g.heights_m.assign(static_cast<std::size_t>(std::max(rows, 0)), cell_m);
    g.lateral_w_per_k = lateral_w_per_k;
    const std::size_t n = g.widths_m.size() * g.heights_m.size();
    g.own_w_per_k.assign(n, own_w_per_k);
    g.of_film_cell.resize(n);
    for (std::size_t k = 0; k < n; ++k) g.of_film_cell[k] = static_cast<int>(k);
    return g;
}

struct ThermalSystem::Impl {
    CholmodFactor cholmod;
    ThermalGrid grid;
    int columns = 0;
    int rows = 0;
    // The conductance between cell (i, j) and (i + 1, j), and between
    // (i, j) and (i, j + 1), both at index i·rows + j.
    std::vector<double> across;
    std::vector<double> up;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void release() { cholmod.release(); }

    // The factor is released and the sizes zeroed before throwing, so cells() is 0 afterwards.
    [[noreturn]] void out_of_memory()
    {
        release();
        columns = rows = 0;
        throw std::bad_alloc();
    }

    std::size_t cells() const { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows); }

    void conductances()
    {
        const double kt = grid.lateral_w_per_k;
        across.assign(cells(), 0.0);
        up.assign(cells(), 0.0);
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(j);
                const double w = grid.widths_m[static_cast<std::size_t>(i)], h = grid.heights_m[static_cast<std::size_t>(j)];
                // Conductance = k·t × shared edge / distance between centres. With widths 1 and 3,
                // height 2 and k·t = 5, this gives 5·2/2 = 5. The last column and top row keep 0,
                // so the diagonal sums below add nothing at the edges.
                if (i + 1 < columns) across[k] = kt * h / (0.5 * (w + grid.widths_m[static_cast<std::size_t>(i) + 1]));
                if (j + 1 < rows) up[k] = kt * w / (0.5 * (h + grid.heights_m[static_cast<std::size_t>(j) + 1]));
            }
        }
    }

    // Cell (i, j) has the index i·rows + j: its lower neighbours in the
    // upper triangle are (i − 1, j) at −rows and (i, j − 1) at −1.
    void factorise()
    {
        const int n = columns * rows;
        const auto r = static_cast<std::size_t>(rows);
        // Compressed columns of the upper triangle: column k holds rows k − rows, k − 1 and k, in
        // ascending order. start[k + 1] marks where the column ends.
        std::vector<int> start(static_cast<std::size_t>(n) + 1, 0);
        std::vector<int> row;
        std::vector<double> value;
        row.reserve(static_cast<std::size_t>(n) * 3);
        value.reserve(static_cast<std::size_t>(n) * 3);
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                const int k = i * rows + j;
                const auto uk = static_cast<std::size_t>(k);
                double diagonal = grid.own_w_per_k[uk];
                if (i > 0) {
                    row.push_back(k - rows);
                    value.push_back(-across[uk - r]);
                    diagonal += across[uk - r];
                }
                if (j > 0) {
                    row.push_back(k - 1);
                    value.push_back(-up[uk - 1]);
                    diagonal += up[uk - 1];
                }
                // The diagonal is the own conductance plus all four neighbour conductances, where
                // absent ones are 0, so each row of the matrix sums to the own conductance.
                diagonal += across[uk] + up[uk];
                row.push_back(k);
                value.push_back(diagonal);
                start[uk + 1] = static_cast<int>(row.size());
            }
        }
        const FreeCoreThreads threads;
        cholmod_sparse a = UpperTriangleView(n, start, row, value);
        // The simplicial form up to 1e5 cells: faster to factorise and to
        // solve with on these grids than the supernodal one.
        cholmod_common& common = cholmod.common;
        common.supernodal = n <= 100000 ? CHOLMOD_SIMPLICIAL : CHOLMOD_AUTO;
        cholmod.factor = cholmod_analyze(&a, &common);
        // Reset after the analysis so later use of the common settings does not stay forced to
        // simplicial.
        common.supernodal = CHOLMOD_AUTO;
        // A missing factor, a failed factorisation or a non-Ok status is each treated as running
        // out of memory.
        if (cholmod.factor == nullptr || !cholmod_factorize(&a, cholmod.factor, &common) || common.status != CHOLMOD_OK)
            out_of_memory();
    }

    void solve_into(std::vector<double>& b, std::vector<double>& out)
    {
        if (!cholmod.solve(b, out)) out_of_memory();
    }

    // q − A·u with the lateral part as a sum of differences u_c − u_n:
    // between nearly equal rises these are exact, where A's entries would
    // cancel in the diagonal's large product.
    void residual(std::span<const double> q, std::span<const double> u, std::vector<double>& out) const
    {
        out.resize(cells());
        const auto r = static_cast<std::size_t>(rows);
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * r + static_cast<std::size_t>(j);
                const double uc = u[k];
                double flow = 0;
                if (i > 0) flow += across[k - r] * (uc - u[k - r]);
                if (i + 1 < columns) flow += across[k] * (uc - u[k + r]);
                if (j > 0) flow += up[k - 1] * (uc - u[k - 1]);
                if (j + 1 < rows) flow += up[k] * (uc - u[k + 1]);
                // Own conductance times rise, plus the lateral outflow, is A·u. The result is q
                // minus that.
                out[k] = q[k] - grid.own_w_per_k[k] * uc - flow;
            }
        }
    }

    std::vector<double> scatter(std::span<const double> q_film) const
    {
        // Heat from film cells that share a grid cell is summed. Film cells mapped to −1
        // contribute nothing.
        if (q_film.size() != grid.of_film_cell.size()) throw std::invalid_argument("thermal system: one heat value per cell");
        std::vector<double> q(cells(), 0.0);
        for (std::size_t c = 0; c < q_film.size(); ++c)
            if (grid.of_film_cell[c] >= 0) q[static_cast<std::size_t>(grid.of_film_cell[c])] += q_film[c];
        return q;
    }

    std::vector<double> gather(const std::vector<double>& u) const
    {
        std::vector<double> out(grid.of_film_cell.size(), 0.0);
        for (std::size_t c = 0; c < out.size(); ++c)
            if (grid.of_film_cell[c] >= 0) out[c] = u[static_cast<std::size_t>(grid.of_film_cell[c])];
        return out;
    }

    // 1. Solve with the factor.
    // 2. Refine: solve for the residual (in differences) and add the
    //    correction, until the correction is at rounding level of the rise
    //    or stops shrinking; a few steps even when the cells' own
    //    conductance is 1e12 times weaker than the lateral one.
    std::vector<double> refined(const std::vector<double>& q)
    {
        std::vector<double> b = q;
        std::vector<double> u;
        solve_into(b, u);
        std::vector<double> correction;
        double last = std::numeric_limits<double>::infinity();
        // At most 8 refinement steps after the first solve.
        for (int step = 0; step < 8; ++step) {
            residual(q, u, b);
            solve_into(b, correction);
            double size = 0, scale = 0;
            for (std::size_t k = 0; k < u.size(); ++k) {
                u[k] += correction[k];
                size = std::max(size, std::abs(correction[k]));
                scale = std::max(scale, std::abs(u[k]));
            }
            // Stops when the correction is within 4 ε of the largest rise, or when it has not at
            // least halved since the last step.
            if (size <= 4 * std::numeric_limits<double>::epsilon() * scale || !(size < 0.5 * last)) break;
            last = size;
        }
        return u;
    }
};

ThermalSystem::ThermalSystem() : impl_(std::make_unique<Impl>()) {}
ThermalSystem::~ThermalSystem() = default;
ThermalSystem::ThermalSystem(ThermalSystem&&) noexcept = default;
ThermalSystem& ThermalSystem::operator=(ThermalSystem&&) noexcept = default;

void ThermalSystem::compute(ThermalGrid grid)
{
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    const std::size_t n = grid.widths_m.size() * grid.heights_m.size();
    // The cell count is capped at a quarter of int's range, keeping the int node indices and
    // column offsets of the triangle within int.
    bool ok = !grid.widths_m.empty() && !grid.heights_m.empty() && n <= static_cast<std::size_t>(std::numeric_limits<int>::max() / 4) &&
              positive(grid.lateral_w_per_k) && grid.own_w_per_k.size() == n;
    for (double w : grid.widths_m) ok = ok && positive(w);
    for (double h : grid.heights_m) ok = ok && positive(h);
    bool some = false;
    for (double g : grid.own_w_per_k) {
        ok = ok && std::isfinite(g) && g >= 0;
        // At least one cell must have a positive own conductance. With none, each row sums to 0
        // and the matrix is singular.
        some = some || g > 0;
    }
    for (int c : grid.of_film_cell) ok = ok && c >= -1 && c < static_cast<int>(n);
    if (!ok || !some) throw std::invalid_argument("thermal system: grid or conductances out of range");
    // The old factor is released before the new grid replaces the old one.
    impl_->release();
    impl_->columns = grid.columns();
    impl_->rows = grid.rows();
    impl_->grid = std::move(grid);
    impl_->conductances();
    impl_->factorise();
}

void ThermalSystem::compute(int columns, int rows, double lateral_w_per_k, double sink_w_per_k)
{
    if (columns < 1 || rows < 1) throw std::invalid_argument("thermal system: grid or conductances out of range");
    // Square cells of 1 m: the conductance between neighbours is k·t itself.
    compute(UniformGrid(columns, rows, 1.0, lateral_w_per_k, sink_w_per_k));
}

std::vector<double> ThermalSystem::solve(std::span<const double> q) const
{
    // Film-cell heat is scattered to grid cells, solved with refinement, and gathered back per
    // film cell.
    return impl_->gather(impl_->refined(impl_->scatter(q)));
}

std::vector<double> ThermalSystem::solve_once(std::span<const double> q) const
{
    // One solve with the factor and no refinement.
    std::vector<double> b = impl_->scatter(q);
    std::vector<double> u;
    impl_->solve_into(b, u);
    return impl_->gather(u);
}

// Returns the rise of each grid cell, not mapped back to film cells.
std::vector<double> ThermalSystem::solve_grid(std::span<const double> q) const { return impl_->refined(impl_->scatter(q)); }

const ThermalGrid& ThermalSystem::grid() const { return impl_->grid; }

}  // namespace karvento
