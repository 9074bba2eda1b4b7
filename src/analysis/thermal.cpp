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

struct ThermalSystem::Impl {
    CholmodFactor cholmod;

    int columns = 0;
    int rows = 0;
    double lateral = 0;
    double sink = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void release() { cholmod.release(); }

    [[noreturn]] void out_of_memory()
    {
        release();
        columns = rows = 0;
        throw std::bad_alloc();
    }

    std::size_t cells() const { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows); }

    // Cell (i, j) has the index i·rows + j: its lower neighbours in the
    // upper triangle are (i − 1, j) at −rows and (i, j − 1) at −1.
    void factorise()
    {
        const int n = columns * rows;
        std::vector<int> start(static_cast<std::size_t>(n) + 1, 0);
        std::vector<int> row;
        std::vector<double> value;
        row.reserve(static_cast<std::size_t>(n) * 3);
        value.reserve(static_cast<std::size_t>(n) * 3);
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                const int k = i * rows + j;
                int neighbours = 0;
                if (i > 0) {
                    row.push_back(k - rows);
                    value.push_back(-lateral);
                }
                if (j > 0) {
                    row.push_back(k - 1);
                    value.push_back(-lateral);
                }
                neighbours = (i > 0) + (j > 0) + (i + 1 < columns) + (j + 1 < rows);
                row.push_back(k);
                value.push_back(neighbours * lateral + sink);
                start[static_cast<std::size_t>(k) + 1] = static_cast<int>(row.size());
            }
        }
        const FreeCoreThreads threads;
        cholmod_sparse a = UpperTriangleView(n, start, row, value);
        // The simplicial form up to 1e5 cells: faster to factorise and to
        // solve with on these grids than the supernodal one.
        cholmod_common& common = cholmod.common;
        common.supernodal = n <= 100000 ? CHOLMOD_SIMPLICIAL : CHOLMOD_AUTO;
        cholmod.factor = cholmod_analyze(&a, &common);
        common.supernodal = CHOLMOD_AUTO;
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
    void residual(std::span<const double> q, std::span<const double> u, std::vector<double>& r) const
    {
        r.resize(cells());
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(j);
                const double uc = u[k];
                double flow = 0;
                if (i > 0) flow += uc - u[k - static_cast<std::size_t>(rows)];
                if (i + 1 < columns) flow += uc - u[k + static_cast<std::size_t>(rows)];
                if (j > 0) flow += uc - u[k - 1];
                if (j + 1 < rows) flow += uc - u[k + 1];
                r[k] = q[k] - sink * uc - lateral * flow;
            }
        }
    }
};

ThermalSystem::ThermalSystem() : impl_(std::make_unique<Impl>()) {}
ThermalSystem::~ThermalSystem() = default;
ThermalSystem::ThermalSystem(ThermalSystem&&) noexcept = default;
ThermalSystem& ThermalSystem::operator=(ThermalSystem&&) noexcept = default;

void ThermalSystem::compute(int columns, int rows, double lateral_w_per_k, double sink_w_per_k)
{
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    if (columns < 1 || rows < 1 || !positive(lateral_w_per_k) || !positive(sink_w_per_k))
        throw std::invalid_argument("thermal system: grid or conductances out of range");
    impl_->release();
    impl_->columns = columns;
    impl_->rows = rows;
    impl_->lateral = lateral_w_per_k;
    impl_->sink = sink_w_per_k;
    impl_->factorise();
}

// 1. Solve with the factor.
// 2. Refine: solve for the residual (in differences) and add the
//    correction, until the correction is at rounding level of the rise or
//    stops shrinking; a few steps even when the sink is 1e12 times weaker
//    than the lateral conductance.
std::vector<double> ThermalSystem::solve(std::span<const double> q) const
{
    if (q.size() != impl_->cells()) throw std::invalid_argument("thermal system: one heat value per cell");
    std::vector<double> b(q.begin(), q.end());
    std::vector<double> u;
    impl_->solve_into(b, u);
    std::vector<double> correction;
    double last = std::numeric_limits<double>::infinity();
    for (int step = 0; step < 8; ++step) {
        impl_->residual(q, u, b);
        impl_->solve_into(b, correction);
        double size = 0, scale = 0;
        for (std::size_t k = 0; k < u.size(); ++k) {
            u[k] += correction[k];
            size = std::max(size, std::abs(correction[k]));
            scale = std::max(scale, std::abs(u[k]));
        }
        if (size <= 4 * std::numeric_limits<double>::epsilon() * scale || !(size < 0.5 * last)) break;
        last = size;
    }
    return u;
}

std::vector<double> ThermalSystem::solve_once(std::span<const double> q) const
{
    if (q.size() != impl_->cells()) throw std::invalid_argument("thermal system: one heat value per cell");
    std::vector<double> b(q.begin(), q.end());
    std::vector<double> u;
    impl_->solve_into(b, u);
    return u;
}

std::vector<double> ThermalSystem::residual(std::span<const double> q, std::span<const double> u) const
{
    std::vector<double> r;
    impl_->residual(q, u, r);
    return r;
}

int ThermalSystem::columns() const { return impl_->columns; }
int ThermalSystem::rows() const { return impl_->rows; }
double ThermalSystem::lateral() const { return impl_->lateral; }
double ThermalSystem::sink() const { return impl_->sink; }

}  // namespace karvento
