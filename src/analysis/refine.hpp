// SPDX-License-Identifier: GPL-3.0-or-later
// The resistance of the drawn shape rather than of the coarse grid: every
// cell is split into k × k sub-cells of its material (k = 1, 2, 4, 8, …),
// each level is solved by the analysis solver, and Richardson extrapolation
// with the observed order takes the sequence to k → ∞.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <stop_token>
#include <vector>

#include "analysis/drawn_shape.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"

namespace karvento {

// The film with every cell split into k × k cells of its material: a
// straight strip keeps its resistance, a bend gains the corner it has.
Film RefinedFilm(const Film& film, int k);

struct RefinementLevel {
    int k = 1;
    long long nodes = 0;     // unknowns of the level's nodal equations
    double r = 0;            // ohm for 1 A
    double seconds = 0;      // wall time of the level: refine, number, assemble, factorise, solve
    std::size_t bytes = 0;   // most memory the solver held at once for the level
};

struct ContinuumEstimate {
    // Extrapolated R, ohm (the finest level's R when it cannot be
    // extrapolated); NaN without levels.
    double r = std::numeric_limits<double>::quiet_NaN();
    // Estimated absolute error of r, ohm; infinite when there is no estimate.
    double error = std::numeric_limits<double>::infinity();
    double order = std::numeric_limits<double>::quiet_NaN();  // observed order of convergence; NaN when not observed
    bool extrapolated = false;

    // Whether there is a value with a finite error to show (two levels or more).
    bool available() const;
};

// The estimate from levels k0, 2·k0, 4·k0, … in that order (at least one):
// 1. one level: its R, error unknown (infinite): no estimate;
// 2. two levels: the finer R, error their difference;
// 3. three or more: the observed order p from the last three,
//    p = log2((R(k/4) − R(k/2)) / (R(k/2) − R(k))), and the extrapolation
//    E(k) = R(k) + (R(k) − R(k/2)) / (2^p − 1). Its error is judged by how
//    the extrapolations themselves settle:
//    - from three levels alone, the size of the correction (an estimate of
//      R(k)'s own error, so generous);
//    - with one extrapolation before, d = |E(k) − E(k/2)|, but at least a
//      tenth of the correction (two extrapolations may agree by chance);
//    - with two before, d and the change before it, d0 = |E(k/2) − E(k/4)|:
//      when the changes shrink by ρ = d0/d ≥ 2 each level, d (the rest of a
//      geometric series is d/(ρ − 1) ≤ d: the second term of the expansion
//      is removed by none of this, and on the oracle shapes d stays about
//      three times the true error); when they shrink more slowly,
//      d/(ρ − 1); when they do not shrink, the larger of d and the
//      correction.
//    Differences at rounding level mean converged; level differences that
//    do not shrink by 2^0.5 or more are not extrapolated (the error is then
//    the difference over 2^0.5 − 1).
ContinuumEstimate Extrapolate(const std::vector<RefinementLevel>& levels);

// The estimate for levels that need not converge regularly (a drawing
// measured anew at every level, whose edges fall differently on every
// grid): Extrapolate() once the observed orders of the last three triples
// of levels agree within 0.25 (five levels or more); until then the finest
// level, its error the larger of the last two changes between levels.
ContinuumEstimate ExtrapolateIrregular(const std::vector<RefinementLevel>& levels);

struct RefinementOptions {
    double tolerance = 1e-4;                          // relative error at which refining stops
    // Bytes a level may take (predicted), counting the solver and every
    // array sized to the refined grid, the first level included.
    std::size_t memory_budget = std::size_t{2} << 30;
    long long max_nodes = 50'000'000;                 // unknowns of the finest level tried
    int max_k = 0;                                    // the finest level tried; 0: no limit but the two above
};

enum class RefinementEnd {
    Converged,      // error ≤ tolerance · R
    MemoryBudget,   // the next level (or the first) would exceed the memory budget
    OutOfMemory,    // the last level tried ran out of memory (it is not among the levels)
    NodeLimit,      // the next level would have more than max_nodes unknowns
    LevelLimit,     // max_k reached
    Cancelled,      // the stop token asked to stop
    NotSolvable,    // the film has no solution: see status
    CornerContact,  // the current path passes a corner point: see shape
};

struct RefinementResult {
    FilmStatus status = FilmStatus::Ok;
    std::vector<RefinementLevel> levels;
    ContinuumEstimate estimate;
    RefinementEnd end = RefinementEnd::NodeLimit;
    // The drawn shape's check (cells of the film's grid): with CornerContact
    // its contact_in_path; otherwise the film it left out, if any.
    DrawnShape shape;
    // With MemoryBudget or NodeLimit: what the level not tried would have
    // taken (bytes predicted, unknowns at least).
    std::size_t next_bytes = 0;
    long long next_nodes = 0;
};

// Called after every level with that level and the estimate from all levels so far.
using LevelFinished = std::function<void(const RefinementLevel&, const ContinuumEstimate&)>;

// The film of level k (k = 1, 2, 4, …): RefinedFilm of one film, or a
// drawing rasterised anew with cells k times smaller.
using LevelFilm = std::function<Film(int k)>;

// What one level of a refinement gave: its status, R for 1 A, its unknowns
// and the most memory its solve held.
struct LevelSolution {
    FilmStatus status = FilmStatus::NotComputed;
    double r = 0;
    long long nodes = 0;
    std::size_t bytes = 0;
};
// Solves level k (k = 1, 2, 4, …) of a network of its own; throws
// std::bad_alloc when memory runs out.
using LevelSolve = std::function<LevelSolution(int k)>;

// 1. Checks the electrodes (NotSolvable) and, for one film, the drawn
//    shape's current path (CornerContact, or the film it leaves out), and
//    keeps the part of the grid that carries current (CarryingPart); a
//    drawing's levels are taken whole as they are rasterised.
// 2. Refines level after level until the estimate meets the tolerance, the
//    next level would not fit the memory budget or the node limit, max_k
//    (when set) is reached, or the stop token asks to stop. The token is
//    checked before each level: a level that has started runs to its end
//    (the factorisation cannot be interrupted).
RefinementResult RefineToContinuum(const Film& film, const RefinementOptions& options = {},
                                   const LevelFinished& level_finished = {}, std::stop_token stop = {});
RefinementResult RefineToContinuum(const LevelFilm& level_film, const RefinementOptions& options = {},
                                   const LevelFinished& level_finished = {}, std::stop_token stop = {});

// A drawing whose levels are networks of their own (src/io/coverage.hpp):
// `first` is the drawing's raster at k = 1, checked as one film is (the
// electrodes, a current path through a corner point); then every level
// k = 1, 2, 4, … is solve(k), on a grid of first's size times k, each
// corner of which costs `per_corner` bytes more than a film's.
RefinementResult RefineToContinuum(const Film& first, const LevelSolve& solve, std::size_t per_corner,
                                   const RefinementOptions& options = {}, const LevelFinished& level_finished = {},
                                   std::stop_token stop = {});

// What every refinement of a film (the continuum estimate, the averaged
// peak, the trim sweep of the drawn shape) starts from: the film's own grid
// must fit the memory budget, its electrodes must be sound, the drawn
// shape's current path must not pass a corner point; then the part of the
// grid that carries current, without the film the drawn shape leaves out.
struct RefinementStart {
    enum class Outcome { Ready, MemoryBudget, NotSolvable, CornerContact };
    Outcome outcome = Outcome::NotSolvable;
    FilmStatus status = FilmStatus::NotComputed;  // with NotSolvable
    std::size_t grid_bytes = 0;                   // the arrays sized to the film's own grid
    DrawnShape shape;                             // the drawn shape's check, in the cells of the whole film
    FilmPart part;                                // with Ready: what the levels refine
    long long unknowns = 0;                       // with Ready: of the part as it is (the first level at k = 1)
};
RefinementStart StartRefinement(const Film& film, std::size_t memory_budget);

// What a level of a refinement is expected to take: its unknowns and its
// memory (the solver's and the arrays sized to its grid).
struct LevelForecast {
    long long nodes = 0;
    std::size_t bytes = 0;
};
// A first level of `nodes` unknowns on a grid of columns × rows cells,
// `per_corner` bytes more per corner for what the caller keeps.
LevelForecast ForecastFirstLevel(long long nodes, long long columns, long long rows, std::size_t per_corner = 0);
// The level after one of `nodes` unknowns whose solver held `bytes`, on a
// grid of columns × rows cells: four times the unknowns.
LevelForecast ForecastNextLevel(long long nodes, std::size_t bytes, long long columns, long long rows,
                                std::size_t per_corner = 0);

// The memory the level after one that took `bytes` with `nodes` unknowns is
// expected to take at most: four times the nodes, the factor's fill growing
// as n·log n, and a quarter on top.
std::size_t PredictNextLevelBytes(std::size_t bytes, long long nodes);

// The solver's memory for a first level of `nodes` unknowns: measured at
// 30–38 bytes per n·log2 n on grids of 10³ to 10⁶ unknowns (75 on the
// smallest), taken as 48, and 4 KiB on top.
std::size_t PredictFirstLevelBytes(long long nodes);

// The arrays sized to a refined grid of columns × rows cells that a level
// holds besides the solver's own (the refined film and its copy, the
// numbering of the corners, the potentials), `per_corner` bytes per corner
// more for what the caller keeps per corner.
std::size_t GridArrayBytes(long long columns, long long rows, std::size_t per_corner = 0);

}  // namespace karvento
