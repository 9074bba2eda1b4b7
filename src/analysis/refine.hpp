// SPDX-License-Identifier: GPL-3.0-or-later
// The resistance of the drawn shape rather than of the coarse grid: every
// cell is split into k × k sub-cells of its material (k = 1, 2, 4, 8, …),
// each level is solved by the analysis solver, and Richardson extrapolation
// with the observed order takes the sequence to k → ∞.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <vector>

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
    double r = 0;            // extrapolated R, ohm (the finest level's R when it cannot be extrapolated)
    double error = 0;        // estimated absolute error of r, ohm
    double order = 0;        // observed order of convergence; NaN when not observed
    bool extrapolated = false;
};

// The estimate from levels k = 1, 2, 4, … in that order (at least one):
// 1. one level: its R, error unknown (infinite);
// 2. two levels: the finer R, error their difference;
// 3. three or more: the observed order p from the last three,
//    p = log2((R(k/4) − R(k/2)) / (R(k/2) − R(k))), and the extrapolation
//    R(k) + (R(k) − R(k/2)) / (2^p − 1); the error is the size of that
//    correction (an estimate of R(k)'s own error, so generous), or, when the
//    three levels before were extrapolated too, the change from their
//    extrapolated value but at least a tenth of the correction (two
//    extrapolations may agree by chance). Differences at rounding level
//    mean converged; differences that do not shrink by 2^0.5 or more are
//    not extrapolated (the error is then the difference over 2^0.5 − 1).
ContinuumEstimate Extrapolate(const std::vector<RefinementLevel>& levels);

struct RefinementOptions {
    double tolerance = 1e-4;                          // relative error at which refining stops
    std::size_t memory_budget = std::size_t{2} << 30; // bytes the next level may take (predicted)
    int max_k = 64;                                   // the finest level tried
};

enum class RefinementEnd {
    Converged,      // error ≤ tolerance · R
    MemoryBudget,   // the next level would exceed the memory budget
    OutOfMemory,    // the last level tried ran out of memory (it is not among the levels)
    LevelLimit,     // max_k reached
    Cancelled,      // the stop token asked to stop
    NotSolvable,    // the film has no solution: see status
};

struct RefinementResult {
    FilmStatus status = FilmStatus::Ok;
    std::vector<RefinementLevel> levels;
    ContinuumEstimate estimate;
    RefinementEnd end = RefinementEnd::LevelLimit;
};

// Called after every level with that level and the estimate from all levels so far.
using LevelFinished = std::function<void(const RefinementLevel&, const ContinuumEstimate&)>;

// The film of level k (k = 1, 2, 4, …): RefinedFilm of one film, or a
// drawing rasterised anew with cells k times smaller.
using LevelFilm = std::function<Film(int k)>;

// Refines level after level until the estimate meets the tolerance, the
// next level would not fit the memory budget, max_k is reached or the stop
// token asks to stop. The token is checked before each level: a level that
// has started runs to its end (the factorisation cannot be interrupted).
RefinementResult RefineToContinuum(const Film& film, const RefinementOptions& options = {},
                                   const LevelFinished& level_finished = {}, std::stop_token stop = {});
RefinementResult RefineToContinuum(const LevelFilm& level_film, const RefinementOptions& options = {},
                                   const LevelFinished& level_finished = {}, std::stop_token stop = {});

// The memory the level after one that took `bytes` with `nodes` unknowns is
// expected to take at most: four times the nodes, the factor's fill growing
// as n·log n, and a quarter on top.
std::size_t PredictNextLevelBytes(std::size_t bytes, long long nodes);

}  // namespace karvento
