// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis solver: the resistance of a film between its two electrodes
// for 1 A, on the physical network (ideal electrodes, open insulator, only
// the film joining both electrodes), by a sparse Cholesky factorisation in
// double precision (CHOLMOD). Used like a decomposition: compute() factorises
// and solves, resistance() and solve() read the result, cut() turns one more
// cell into insulator and updates the factorisation instead of starting over.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"

namespace karvento {

struct FilmSolution {
    FilmStatus status = FilmStatus::NotComputed;
    double resistance = 0;          // ohm for 1 A; NaN unless status is Ok
    // Per grid corner (Film::corner), volt: the positive electrode at R, the
    // negative one at 0; NaN at corners that carry no current (no film there,
    // or film cut off from the electrodes). Empty unless status is Ok.
    std::vector<double> potential;
};

// What the last factorisation took.
struct SolverFigures {
    long long unknowns = 0;
    long long factor_entries = 0;   // stored entries of the triangular factor
    double factor_flops = 0;        // floating-point operations of the factorisation
    std::size_t peak_bytes = 0;     // most memory held at once by the solver and its library
    int updates = 0;                // cuts (single cells or batches) since compute() applied as factor downdates
    int refactorisations = 0;       // cuts since compute() that needed a new factorisation (film cut off)
};

// What a cut solves for.
enum class CutSolve { Potentials, Resistance };

// Throws std::bad_alloc when memory runs out (the solver is then empty, its
// status NotComputed, as before the first compute()).
class FilmSolver {
public:
    FilmSolver();
    ~FilmSolver();
    FilmSolver(FilmSolver&&) noexcept;
    FilmSolver& operator=(FilmSolver&&) noexcept;

    // Checks the film, assembles and factorises its nodal equations and
    // solves them for 1 A into the positive electrode.
    FilmStatus compute(const Film& film);
    // The same with other conductors than the film's materials give: 1 A
    // into conductor conductors.source, out of conductors.reference.
    FilmStatus compute(const Film& film, const Conductors& conductors);
    FilmStatus info() const;
    // An independent solver in the same state (the factor copied, not
    // computed again): for many cuts tried from one film.
    FilmSolver clone() const;

    // Turns resistive cell (i, j) into insulator and solves again. While the
    // same corners stay connected, the factorisation is downdated by the
    // cell's four side resistors; when film is cut off it is factorised anew.
    // Returns NoConductingPath once the cut severs the film; a cell that is
    // not resistive (or a solver without a conducting film) is left alone.
    FilmStatus cut(int i, int j);
    // Cuts several cells at once, as one step: their resistors leave the
    // factor together, and corners left without any film around them are
    // pinned (they keep an unknown of their own, at 0 V, that nothing joins)
    // instead of being numbered anew. Cells that are not resistive film are
    // skipped. CutSolve::Resistance solves for R alone (a solve along one
    // path of the elimination tree, without the refinement: R to about
    // 1e-11 after a hundred cuts); the potentials follow when solve() asks.
    FilmStatus cut(const std::vector<CutCell>& cells, CutSolve what = CutSolve::Potentials);

    // The corner potentials (as FilmSolution::potential) for currents in A
    // injected at the grid corners (Film::corner order, one per corner)
    // instead of 1 A into the positive electrode: the currents at the
    // corners of one conductor add up; those at the reference and at corners
    // outside the network go to the reference. Empty unless info() is Ok.
    // Uses the solver's workspace: not for two threads at once.
    std::vector<double> potentials_for(std::span<const double> corner_current) const;
    // Where the grid corners stand in the nodal equations.
    const NodeNumbering& numbering() const;

    // Per-cell sheet resistances: every resistive cell's sheet resistance
    // becomes its material's times factor[i·rows + j] (column-major like
    // Film::cells, one per cell, each finite and > 0; the entries of other
    // cells are not used). The film's connectivity does not change, so the
    // numbers are factorised again on the ordering of compute(), and the
    // solution is again for 1 A. An empty span sets every factor back to 1;
    // compute() does too, and cut() keeps the factors.
    FilmStatus set_sheet_factors(std::span<const double> factor);

    double resistance() const;   // NaN unless info() is Ok
    FilmSolution solve() const;  // resistance and corner potentials
    const Film& film() const;
    SolverFigures figures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One-off solve of a film.
FilmSolution SolveFilm(const Film& film);

}  // namespace karvento
