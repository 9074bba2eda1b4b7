// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/film_solver.hpp"

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "analysis/free_cores.hpp"

namespace karvento {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A CHOLMOD view of the upper triangle that the nodal system owns.
cholmod_sparse View(NodalSystem& system)
{
    cholmod_sparse a{};
    a.nrow = a.ncol = static_cast<std::size_t>(system.n);
    a.nzmax = system.row.size();
    a.p = system.column_start.data();
    a.i = system.row.data();
    a.x = system.value.data();
    a.stype = 1;
    a.itype = CHOLMOD_INT;
    a.xtype = CHOLMOD_REAL;
    a.dtype = CHOLMOD_DOUBLE;
    a.sorted = 1;
    a.packed = 1;
    return a;
}

cholmod_dense View(std::vector<double>& vector)
{
    cholmod_dense d{};
    d.nrow = d.nzmax = d.d = vector.size();
    d.ncol = 1;
    d.x = vector.data();
    d.xtype = CHOLMOD_REAL;
    d.dtype = CHOLMOD_DOUBLE;
    return d;
}

}  // namespace

struct FilmSolver::Impl {
    cholmod_common common{};
    cholmod_factor* factor = nullptr;
    cholmod_dense* solution = nullptr;  // workspaces of cholmod_solve2
    cholmod_dense* work_y = nullptr;
    cholmod_dense* work_e = nullptr;

    Film film;
    Conductors conductors;
    FilmStatus status = FilmStatus::NotComputed;
    NodeNumbering numbering;
    NodalSystem system;
    std::vector<int> position;  // unknown → its row in the permuted factor
    std::vector<double> x;      // the unknowns' potentials
    SolverFigures figures;

    Impl()
    {
        cholmod_start(&common);
        common.print = 0;  // refusals are reported through the status, not printed
        // AMD alone: on these grid graphs METIS saves a third of the
        // factorisation's work but its ordering takes longer than that
        // (measured at 1.5 million unknowns: 12 s against 2 s for AMD).
        common.nmethods = 1;
        common.method[0].ordering = CHOLMOD_AMD;
    }
    ~Impl()
    {
        release();
        cholmod_finish(&common);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void release()
    {
        cholmod_free_factor(&factor, &common);
        cholmod_free_dense(&solution, &common);
        cholmod_free_dense(&work_y, &common);
        cholmod_free_dense(&work_e, &common);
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
        numbering = NumberConductors(film, conductors);
        if (numbering.status != FilmStatus::Ok) return fail(numbering.status);
        system = AssembleSystem(film, numbering);

        common.memory_usage = common.memory_inuse;
        const FreeCoreThreads threads;
        cholmod_sparse a = View(system);
        factor = cholmod_analyze(&a, &common);
        if (factor == nullptr || !cholmod_factorize(&a, factor, &common) || common.status != CHOLMOD_OK) out_of_memory();
        figures.unknowns = system.n;
        figures.factor_entries = static_cast<long long>(common.lnz);
        figures.factor_flops = common.fl;
        position.assign(static_cast<std::size_t>(system.n), 0);
        const int* perm = static_cast<const int*>(factor->Perm);
        for (int k = 0; k < system.n; ++k) position[perm[k]] = k;

        solve_system();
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
        cholmod_dense rhs = View(b);
        if (!cholmod_solve2(CHOLMOD_A, factor, &rhs, nullptr, &solution, nullptr, &work_y, &work_e, &common))
            out_of_memory();
        const double* values = static_cast<const double*>(solution->x);
        out.assign(values, values + system.n);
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

    // Downdates the factor and the stored matrix by the side resistors of a
    // cell that is about to become insulator: A' = A − C·Cᵀ, one column of C
    // per side, √g at one end and −√g at the other (none at the reference).
    void downdate(int i, int j)
    {
        const CellSides sides = SidesOf(film, numbering, i, j);
        const double g = SideConductance(film, film.at(i, j));
        const double s = std::sqrt(g);
        cholmod_sparse* c = cholmod_allocate_sparse(static_cast<std::size_t>(system.n), 4, 8, 1, 1, 0, CHOLMOD_REAL, &common);
        if (c == nullptr) out_of_memory();
        int* cp = static_cast<int*>(c->p);
        int* ci = static_cast<int*>(c->i);
        double* cx = static_cast<double*>(c->x);
        int columns = 0, entries = 0;
        cp[0] = 0;
        for (int k = 0; k < 4; ++k) {
            int a = sides.a[k], b = sides.b[k];
            if (a == b) continue;  // within one electrode
            std::pair<int, double> ends[2];
            int count = 0;
            if (a >= 0) ends[count++] = {position[a], s};
            if (b >= 0) ends[count++] = {position[b], -s};
            std::sort(ends, ends + count, [](const auto& p, const auto& q) { return p.first < q.first; });
            for (int e = 0; e < count; ++e) {
                ci[entries] = ends[e].first;
                cx[entries] = ends[e].second;
                ++entries;
            }
            cp[++columns] = entries;

            if (a >= 0) *system.entry(a, a) -= g;
            if (b >= 0) *system.entry(b, b) -= g;
            if (a >= 0 && b >= 0) *system.entry(std::min(a, b), std::max(a, b)) += g;
        }
        c->ncol = static_cast<std::size_t>(columns);
        const bool ok = columns == 0 || cholmod_updown(0, c, factor, &common);
        cholmod_free_sparse(&c, &common);
        if (!ok) out_of_memory();
        ++figures.updates;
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

    FilmStatus cut(int i, int j)
    {
        if (!film.inside(i, j) || !IsResistive(film.at(i, j))) return status;
        if (status != FilmStatus::Ok) {
            film.at(i, j) = Material::Iso;
            return status;
        }
        // 1. Number the corners of the film as it will be after the cut.
        Film after = film;
        after.at(i, j) = Material::Iso;
        NodeNumbering next = NumberConductors(after, conductors);
        if (next.status != FilmStatus::Ok) {
            film = std::move(after);
            return fail(next.status);
        }
        // 2. Film cut off from an electrode changes the unknowns: start over.
        if (next.node != numbering.node) {
            film = std::move(after);
            ++figures.refactorisations;
            return factorise_and_solve();
        }
        // 3. Otherwise remove the cell's resistors from the factor, solve
        //    and refine the solution once against the exact matrix.
        downdate(i, j);
        film = std::move(after);
        solve_system();
        refine_solution();
        return status;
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
    impl_->figures = {};
    return impl_->factorise_and_solve();
}

std::vector<double> FilmSolver::potentials_for(std::span<const double> corner_current) const
{
    if (impl_->status != FilmStatus::Ok) return {};
    if (corner_current.size() != impl_->numbering.node.size()) throw std::invalid_argument("potentials_for: one current per corner");
    return impl_->potentials_for(corner_current);
}

const NodeNumbering& FilmSolver::numbering() const { return impl_->numbering; }

FilmStatus FilmSolver::info() const { return impl_->status; }

FilmStatus FilmSolver::cut(int i, int j) { return impl_->cut(i, j); }

double FilmSolver::resistance() const
{
    if (impl_->status != FilmStatus::Ok) return kNaN;
    return impl_->x[impl_->system.plus];
}

FilmSolution FilmSolver::solve() const
{
    FilmSolution out;
    out.status = impl_->status;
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
