// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/film_solver.hpp"

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "analysis/cholmod_support.hpp"
#include "analysis/free_cores.hpp"

namespace karvento {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Above this many unknowns the supernodal form is the faster to refactorise.
constexpr int kLargestSimplicial = 100000;

cholmod_sparse View(NodalSystem& system)
{
    return UpperTriangleView(system.n, system.column_start, system.row, system.value);
}

}  // namespace

struct FilmSolver::Impl {
    CholmodFactor cholmod;
    cholmod_common& common = cholmod.common;
    cholmod_factor*& factor = cholmod.factor;
    cholmod_dense* reach_solution = nullptr;  // workspaces of the solve for R alone
    cholmod_sparse* reach = nullptr;
    cholmod_dense* reach_y = nullptr;
    cholmod_dense* reach_e = nullptr;

    Film film;
    Conductors conductors;
    FilmStatus status = FilmStatus::NotComputed;
    NodeNumbering numbering;
    NodalSystem system;
    std::vector<int> position;  // unknown → its row in the permuted factor
    std::vector<double> x;      // the unknowns' potentials
    bool potentials_stale = false;  // after cuts that solved for R alone: x is of an earlier film
    double r_alone = 0;             // R from such a cut
    std::vector<double> sheet_factor;  // per cell, or empty for all 1
    bool refactorable = false;         // the factor is simplicial, analysed for new numbers again and again
    // Where each side resistor of the film adds to the stored matrix: its
    // two diagonal entries and the entry between its ends (−1: none, an
    // end at the reference). Built by the first set_sheet_factors().
    struct Stamp {
        int i, j;
        int diagonal_a, diagonal_b, between;
    };
    std::vector<Stamp> stamps;
    SolverFigures figures;

    Impl() = default;
    ~Impl() { release(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void release()
    {
        cholmod.release();
        cholmod_free_dense(&reach_solution, &common);
        cholmod_free_sparse(&reach, &common);
        cholmod_free_dense(&reach_y, &common);
        cholmod_free_dense(&reach_e, &common);
    }

    FilmStatus fail(FilmStatus why)
    {
        status = why;
        release();
        x.clear();
        return status;
    }

    // CHOLMOD fails only for want of memory (the matrix is positive
    // definite by construction): the solver is left empty.
    [[noreturn]] void out_of_memory()
    {
        fail(FilmStatus::NotComputed);
        throw std::bad_alloc();
    }

    // 1. Check the electrodes and number the unknowns.
    // 2. Assemble the conductance matrix.
    // 3. Order (AMD) and factorise: supernodal with BLAS for large systems,
    //    simplicial for small ones, as CHOLMOD finds faster.
    // 4. Solve for 1 A into the positive electrode.
    FilmStatus factorise_and_solve()
    {
        release();
        stamps.clear();
        numbering = NumberConductors(film, conductors);
        if (numbering.status != FilmStatus::Ok) return fail(numbering.status);
        system = AssembleSystem(film, numbering, sheet_factor);

        common.memory_usage = common.memory_inuse;
        const FreeCoreThreads threads;
        cholmod_sparse a = View(system);
        refactorable = false;
        factor = cholmod_analyze(&a, &common);
        if (factor == nullptr || !cholmod_factorize(&a, factor, &common) || common.status != CHOLMOD_OK) out_of_memory();
        figures.unknowns = system.n;
        figures.factor_entries = static_cast<long long>(common.lnz);
        figures.factor_flops = common.fl;
        position.assign(static_cast<std::size_t>(system.n), 0);
        const int* perm = static_cast<const int*>(factor->Perm);
        for (int k = 0; k < system.n; ++k) position[perm[k]] = k;

        solve_system();
        potentials_stale = false;
        figures.peak_bytes = common.memory_usage + system.bytes() + numbering.node.size() * sizeof(int) +
                             position.size() * sizeof(int) + x.size() * sizeof(double);
        status = FilmStatus::Ok;
        return status;
    }

    void solve_system()
    {
        std::vector<double> b(static_cast<std::size_t>(system.n), 0.0);
        b[system.plus] = 1.0;
        solve_into(b, x);
    }

    void solve_into(std::vector<double>& b, std::vector<double>& out)
    {
        if (!cholmod.solve(b, out)) out_of_memory();
    }

    // R alone: R = e_pᵀ·A⁻¹·e_p = yᵀ·D⁻¹·y with L·y = P·e_p, where y is
    // non-zero only on the path from the positive electrode's row to the
    // root of the elimination tree, so a solve restricted to that path
    // (a sparse right-hand side) gives R at a fraction of a full solve.
    double resistance_alone()
    {
        std::vector<double> b(static_cast<std::size_t>(system.n), 0.0);
        const int row = position[system.plus];
        b[static_cast<std::size_t>(row)] = 1.0;
        cholmod_dense rhs = ColumnView(b);
        int bset_p[2] = {0, 1};
        int bset_i[1] = {row};
        cholmod_sparse bset{};
        bset.nrow = static_cast<std::size_t>(system.n);
        bset.ncol = 1;
        bset.nzmax = 1;
        bset.p = bset_p;
        bset.i = bset_i;
        bset.itype = CHOLMOD_INT;
        bset.xtype = CHOLMOD_PATTERN;
        bset.dtype = CHOLMOD_DOUBLE;
        bset.sorted = 1;
        bset.packed = 1;
        if (!cholmod_solve2(CHOLMOD_L, factor, &rhs, &bset, &reach_solution, &reach, &reach_y, &reach_e, &common))
            out_of_memory();
        const double* y = static_cast<const double*>(reach_solution->x);
        const int* path = static_cast<const int*>(reach->i);
        const int* lp = static_cast<const int*>(factor->p);
        const double* lx = static_cast<const double*>(factor->x);
        double r = 0;
        for (std::size_t k = 0; k < static_cast<std::size_t>(static_cast<const int*>(reach->p)[1]); ++k) {
            const int i = path[k];
            const double d = factor->is_ll ? 1.0 : lx[lp[i]];  // LDLᵀ keeps D first in each column
            r += y[i] * y[i] / d;
        }
        return r;
    }

    // One step of iterative refinement: a downdated factor carries the
    // rounding of every update, the matrix itself is exact.
    void refine_solution()
    {
        std::vector<double> ax;
        system.multiply(x, ax);
        std::vector<double> residual(static_cast<std::size_t>(system.n));
        for (int k = 0; k < system.n; ++k) residual[k] = (k == system.plus ? 1.0 : 0.0) - ax[k];
        std::vector<double> correction;
        solve_into(residual, correction);
        for (int k = 0; k < system.n; ++k) x[k] += correction[k];
    }

    // A CHOLMOD sparse matrix of `columns` columns with room for `entries`
    // entries (rows in the permuted order of the factor).
    cholmod_sparse* allocate_columns(std::size_t columns, std::size_t entries)
    {
        cholmod_sparse* c = cholmod_allocate_sparse(static_cast<std::size_t>(system.n), columns, entries, 1, 1, 0,
                                                    CHOLMOD_REAL, &common);
        if (c == nullptr) out_of_memory();
        return c;
    }

    // A ± C·Cᵀ on the factor; frees C.
    void update_factor(int update, cholmod_sparse* c)
    {
        const bool ok = c->ncol == 0 || cholmod_updown(update, c, factor, &common);
        cholmod_free_sparse(&c, &common);
        if (!ok) out_of_memory();
    }

    // Pins unknowns that are about to lose every resistor: A' = A + d·e·eᵀ
    // with d their diagonal now, so that once their resistors are removed
    // each stands alone with its diagonal d and potential 0, and the factor
    // stays positive definite on the way.
    void pin(const std::vector<int>& unknowns)
    {
        cholmod_sparse* c = allocate_columns(unknowns.size(), unknowns.size());
        int* cp = static_cast<int*>(c->p);
        int* ci = static_cast<int*>(c->i);
        double* cx = static_cast<double*>(c->x);
        for (std::size_t k = 0; k < unknowns.size(); ++k) {
            double* diagonal = system.entry(unknowns[k], unknowns[k]);
            cp[k] = static_cast<int>(k);
            ci[k] = position[unknowns[k]];
            cx[k] = std::sqrt(*diagonal);
            *diagonal *= 2.0;
        }
        cp[unknowns.size()] = static_cast<int>(unknowns.size());
        update_factor(1, c);
    }

    // Downdates the factor and the stored matrix by the side resistors of
    // cells that are about to become insulator: A' = A − C·Cᵀ, one column of
    // C per pair of nodes (the resistors of neighbouring cells on their
    // common side in one), √g at one end and −√g at the other (none at the
    // reference).
    void downdate(const std::vector<CutCell>& cells)
    {
        // 1. The resistors by their two nodes, parallel ones summed.
        struct Resistor {
            int a, b;
            double g;
        };
        std::vector<Resistor> resistors;
        resistors.reserve(4 * cells.size());
        for (const CutCell& cell : cells) {
            const CellSides sides = SidesOf(film, numbering, cell.x, cell.y);
            const double g = SideConductance(film, cell.x, cell.y, sheet_factor);
            for (int k = 0; k < 4; ++k) {
                const int a = sides.a[k], b = sides.b[k];
                if (a == b || a == kOutsideNode || b == kOutsideNode) continue;  // within one electrode, or dead film
                resistors.push_back({std::min(a, b), std::max(a, b), g});
            }
        }
        std::sort(resistors.begin(), resistors.end(),
                  [](const Resistor& p, const Resistor& q) { return p.a != q.a ? p.a < q.a : p.b < q.b; });
        std::size_t merged = 0;
        for (std::size_t k = 0; k < resistors.size(); ++k) {
            if (merged > 0 && resistors[merged - 1].a == resistors[k].a && resistors[merged - 1].b == resistors[k].b)
                resistors[merged - 1].g += resistors[k].g;
            else
                resistors[merged++] = resistors[k];
        }
        resistors.resize(merged);

        // 2. The columns of C, and the stored matrix.
        cholmod_sparse* c = allocate_columns(resistors.size(), 2 * resistors.size());
        int* cp = static_cast<int*>(c->p);
        int* ci = static_cast<int*>(c->i);
        double* cx = static_cast<double*>(c->x);
        int entries = 0;
        cp[0] = 0;
        for (std::size_t k = 0; k < resistors.size(); ++k) {
            const auto [a, b, g] = resistors[k];  // a < b; only a can be the reference
            const double s = std::sqrt(g);
            // Rows ascending within the column.
            const auto put = [&](int row, double value) {
                ci[entries] = row;
                cx[entries] = value;
                ++entries;
            };
            if (a < 0) {
                put(position[b], -s);
            } else if (position[a] < position[b]) {
                put(position[a], s);
                put(position[b], -s);
            } else {
                put(position[b], -s);
                put(position[a], s);
            }
            cp[k + 1] = entries;

            if (a >= 0) *system.entry(a, a) -= g;
            *system.entry(b, b) -= g;
            if (a >= 0) *system.entry(a, b) += g;
        }
        update_factor(0, c);
        ++figures.updates;
    }

    // The same connectivity with other conductances: the ordering and the
    // symbolic factor of the last analysis stay, only the numbers change.
    // A factor changed by cuts is analysed anew.
    //
    // Numbers that change again and again (a coupled iteration) are
    // factorised in the simplicial form: on grids up to 1e5 unknowns it
    // takes a fifth to a half of the supernodal form's time here, which
    // CHOLMOD picks for a full-size grid (21 ms against 4.7 ms at 6175
    // unknowns), and its solves take a quarter. The first call analyses
    // the matrix again for it (the same ordering).
    FilmStatus set_sheet_factors(std::span<const double> factors)
    {
        const bool same = factors.empty() ? sheet_factor.empty()
                                          : std::equal(factors.begin(), factors.end(), sheet_factor.begin(), sheet_factor.end());
        if (same && status == FilmStatus::Ok) return status;
        sheet_factor.assign(factors.begin(), factors.end());
        if (status != FilmStatus::Ok) return status;
        if (figures.updates > 0) return factorise_and_solve();
        if (stamps.empty()) {
            system = AssembleSystem(film, numbering, sheet_factor);
            build_stamps();
        } else {
            restamp();
        }
        const FreeCoreThreads threads;
        cholmod_sparse a = View(system);
        if (!refactorable && system.n <= kLargestSimplicial) {
            cholmod_free_factor(&factor, &common);
            common.supernodal = CHOLMOD_SIMPLICIAL;
            factor = cholmod_analyze(&a, &common);
            common.supernodal = CHOLMOD_AUTO;
            if (factor == nullptr) out_of_memory();
            refactorable = true;
            position.assign(static_cast<std::size_t>(system.n), 0);
            const int* perm = static_cast<const int*>(factor->Perm);
            for (int k = 0; k < system.n; ++k) position[perm[k]] = k;
        }
        if (!cholmod_factorize(&a, factor, &common) || common.status != CHOLMOD_OK) out_of_memory();
        solve_system();
        potentials_stale = false;
        return status;
    }

    void build_stamps()
    {
        const auto at = [&](int r, int c) { return static_cast<int>(system.entry(std::min(r, c), std::max(r, c)) - system.value.data()); };
        for (int i = 0; i < film.columns; ++i) {
            for (int j = 0; j < film.rows; ++j) {
                if (!IsResistive(film.at(i, j))) continue;
                const CellSides sides = SidesOf(film, numbering, i, j);
                if (sides.a[0] == kOutsideNode) continue;
                for (int k = 0; k < 4; ++k) {
                    const int a = sides.a[k], b = sides.b[k];
                    if (a == b) continue;
                    stamps.push_back({i, j, a >= 0 ? at(a, a) : -1, b >= 0 ? at(b, b) : -1, a >= 0 && b >= 0 ? at(a, b) : -1});
                }
            }
        }
    }

    // The matrix's numbers for the sheet factors now, on its pattern: far
    // cheaper than assembling it anew.
    void restamp()
    {
        std::fill(system.value.begin(), system.value.end(), 0.0);
        for (const Stamp& s : stamps) {
            const double g = SideConductance(film, s.i, s.j, sheet_factor);
            if (s.diagonal_a >= 0) system.value[static_cast<std::size_t>(s.diagonal_a)] += g;
            if (s.diagonal_b >= 0) system.value[static_cast<std::size_t>(s.diagonal_b)] += g;
            if (s.between >= 0) system.value[static_cast<std::size_t>(s.between)] -= g;
        }
    }

    std::vector<double> potentials_for(std::span<const double> corner_current)
    {
        const auto& node = numbering.node;
        std::vector<double> b(static_cast<std::size_t>(system.n), 0.0);
        for (std::size_t c = 0; c < node.size(); ++c)
            if (node[c] >= 0) b[static_cast<std::size_t>(node[c])] += corner_current[c];
        std::vector<double> v;
        solve_into(b, v);
        std::vector<double> out(node.size());
        for (std::size_t c = 0; c < node.size(); ++c) {
            const int k = node[c];
            out[c] = k >= 0 ? v[static_cast<std::size_t>(k)] : k == kGroundNode ? 0.0 : kNaN;
        }
        return out;
    }

    // The unknowns of corners that carry current now and will not after
    // `after`, when each of them is left without film around it; nothing
    // when film that still has resistors is cut off (the unknowns change:
    // a new factorisation).
    std::optional<std::vector<int>> lone_corners(const Film& after, const NodeNumbering& next) const
    {
        std::vector<int> lone;
        for (int y = 0; y <= film.rows; ++y) {
            for (int x = 0; x <= film.columns; ++x) {
                const int corner = film.corner(x, y);
                if (numbering.node[corner] == kOutsideNode || next.node[corner] != kOutsideNode) continue;
                for (int i = x - 1; i <= x; ++i)
                    for (int j = y - 1; j <= y; ++j)
                        if (after.inside(i, j) && IsResistive(after.at(i, j))) return std::nullopt;
                lone.push_back(numbering.node[corner]);
            }
        }
        return lone;
    }

    FilmStatus cut(const std::vector<CutCell>& requested, CutSolve what)
    {
        // 1. The cells that are film now, each once.
        std::vector<CutCell> cells;
        Film after = film;
        for (const CutCell& c : requested) {
            if (!film.inside(c.x, c.y) || !IsResistive(after.at(c.x, c.y))) continue;
            after.at(c.x, c.y) = Material::Iso;
            cells.push_back(c);
        }
        if (cells.empty()) return status;
        if (status != FilmStatus::Ok) {
            film = std::move(after);
            return status;
        }
        // 2. Number the corners of the film as it will be after the cut.
        NodeNumbering next = NumberConductors(after, conductors);
        if (next.status != FilmStatus::Ok) {
            film = std::move(after);
            return fail(next.status);
        }
        // 3. Film cut off from an electrode changes the unknowns: start over.
        const std::optional<std::vector<int>> lone = lone_corners(after, next);
        if (!lone) {
            film = std::move(after);
            ++figures.refactorisations;
            return factorise_and_solve();
        }
        // 4. Otherwise pin the corners left without film, remove the cells'
        //    resistors from the factor, solve and refine the solution once
        //    against the exact matrix. A pinned corner keeps its unknown
        //    but counts as outside the film from now on.
        if (!lone->empty()) pin(*lone);
        downdate(cells);
        for (int y = 0; y <= film.rows; ++y)
            for (int x = 0; x <= film.columns; ++x)
                if (next.node[film.corner(x, y)] == kOutsideNode) numbering.node[film.corner(x, y)] = kOutsideNode;
        film = std::move(after);
        if (what == CutSolve::Resistance) {
            r_alone = resistance_alone();
            potentials_stale = true;
            return status;
        }
        solve_and_refine();
        return status;
    }

    // The potentials for the film as it stands, refined once against the
    // exact matrix (a downdated factor carries the rounding of every update).
    void solve_and_refine()
    {
        solve_system();
        refine_solution();
        potentials_stale = false;
    }
};

FilmSolver::FilmSolver() : impl_(std::make_unique<Impl>()) {}
FilmSolver::~FilmSolver() = default;
FilmSolver::FilmSolver(FilmSolver&&) noexcept = default;
FilmSolver& FilmSolver::operator=(FilmSolver&&) noexcept = default;

FilmStatus FilmSolver::compute(const Film& film) { return compute(film, MaterialConductors(film)); }

FilmStatus FilmSolver::compute(const Film& film, const Conductors& conductors)
{
    if (conductors.of_cell.size() != film.cells.size()) throw std::invalid_argument("conductors: one entry per cell");
    impl_->film = film;
    impl_->conductors = conductors;
    impl_->sheet_factor.clear();
    impl_->figures = {};
    return impl_->factorise_and_solve();
}

FilmStatus FilmSolver::set_sheet_factors(std::span<const double> factor)
{
    if (!factor.empty() && factor.size() != impl_->film.cells.size()) throw std::invalid_argument("sheet factors: one per cell");
    return impl_->set_sheet_factors(factor);
}

std::vector<double> FilmSolver::potentials_for(std::span<const double> corner_current) const
{
    if (impl_->status != FilmStatus::Ok) return {};
    if (corner_current.size() != impl_->numbering.node.size()) throw std::invalid_argument("potentials_for: one current per corner");
    return impl_->potentials_for(corner_current);
}

const NodeNumbering& FilmSolver::numbering() const { return impl_->numbering; }

FilmStatus FilmSolver::info() const { return impl_->status; }

FilmSolver FilmSolver::clone() const
{
    FilmSolver copy;
    Impl& to = *copy.impl_;
    const Impl& from = *impl_;
    to.film = from.film;
    to.conductors = from.conductors;
    to.status = from.status;
    to.numbering = from.numbering;
    to.system = from.system;
    to.position = from.position;
    to.x = from.x;
    to.potentials_stale = from.potentials_stale;
    to.r_alone = from.r_alone;
    to.sheet_factor = from.sheet_factor;
    to.refactorable = from.refactorable;
    to.stamps = from.stamps;
    to.figures = from.figures;
    if (from.factor != nullptr) {
        to.factor = cholmod_copy_factor(from.factor, &to.common);
        if (to.factor == nullptr) throw std::bad_alloc();
    }
    return copy;
}

FilmStatus FilmSolver::cut(int i, int j) { return impl_->cut({CutCell{i, j}}, CutSolve::Potentials); }

FilmStatus FilmSolver::cut(const std::vector<CutCell>& cells, CutSolve what) { return impl_->cut(cells, what); }

double FilmSolver::resistance() const
{
    if (impl_->status != FilmStatus::Ok) return kNaN;
    return impl_->potentials_stale ? impl_->r_alone : impl_->x[impl_->system.plus];
}

FilmSolution FilmSolver::solve() const
{
    FilmSolution out;
    out.status = impl_->status;
    if (impl_->status == FilmStatus::Ok && impl_->potentials_stale) impl_->solve_and_refine();
    out.resistance = resistance();
    if (impl_->status != FilmStatus::Ok) return out;
    const auto& node = impl_->numbering.node;
    out.potential.resize(node.size());
    for (std::size_t c = 0; c < node.size(); ++c) {
        const int k = node[c];
        out.potential[c] = k >= 0 ? impl_->x[k] : k == kGroundNode ? 0.0 : kNaN;
    }
    return out;
}

const Film& FilmSolver::film() const { return impl_->film; }

SolverFigures FilmSolver::figures() const { return impl_->figures; }

FilmSolution SolveFilm(const Film& film)
{
    FilmSolver solver;
    solver.compute(film);
    return solver.solve();
}

}  // namespace karvento
