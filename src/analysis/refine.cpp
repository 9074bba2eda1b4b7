// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/refine.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>

#include "analysis/film_solver.hpp"

namespace karvento {

Film RefinedFilm(const Film& film, int k)
{
    Film fine(film.columns * k, film.rows * k);
    fine.edge_conductance = film.edge_conductance;
    for (int i = 0; i < fine.columns; ++i)
        for (int j = 0; j < fine.rows; ++j) fine.at(i, j) = film.at(i / k, j / k);
    return fine;
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Relative differences below this are rounding, not discretisation.
constexpr double kRounding = 1e-12;
// Differences that shrink by less than this per level are not extrapolated.
const double kSlowestRatio = std::sqrt(2.0);

// The estimate from three successive levels a, b, c (k/4, k/2, k).
ContinuumEstimate FromThree(double a, double b, double c)
{
    const double d1 = b - a, d2 = c - b;
    ContinuumEstimate e{c, std::abs(d2), kNaN, false};
    if (std::abs(d2) <= kRounding * std::abs(c)) return e;
    const double ratio = d1 / d2;  // 2^p
    if (!(ratio >= kSlowestRatio)) {
        e.error = std::abs(d2) / (kSlowestRatio - 1.0);
        return e;
    }
    const double correction = d2 / (ratio - 1.0);
    return {c + correction, std::abs(correction), std::log2(ratio), true};
}

}  // namespace

ContinuumEstimate Extrapolate(const std::vector<RefinementLevel>& levels)
{
    const std::size_t m = levels.size();
    if (m == 0) return {kNaN, std::numeric_limits<double>::infinity(), kNaN, false};
    const double last = levels[m - 1].r;
    if (m == 1) return {last, std::numeric_limits<double>::infinity(), kNaN, false};
    if (m == 2) return {last, std::abs(last - levels[0].r), kNaN, false};
    ContinuumEstimate e = FromThree(levels[m - 3].r, levels[m - 2].r, last);
    if (m >= 4 && e.extrapolated) {
        // Two extrapolations can agree by chance: never claim that more
        // than nine tenths of the last level's error were removed.
        const ContinuumEstimate before = FromThree(levels[m - 4].r, levels[m - 3].r, levels[m - 2].r);
        if (before.extrapolated) e.error = std::max(std::abs(e.r - before.r), 0.1 * e.error);
    }
    return e;
}

std::size_t PredictNextLevelBytes(std::size_t bytes, long long nodes)
{
    // Measured on full-size layouts the formula alone comes within 20 % (the
    // fill of the ordering varies): a quarter on top makes it an upper bound.
    const double n = std::max(2.0, static_cast<double>(nodes));
    return static_cast<std::size_t>(1.25 * static_cast<double>(bytes) * 4.0 * std::log2(4.0 * n) / std::log2(n));
}

RefinementResult RefineToContinuum(const Film& film, const RefinementOptions& options,
                                   const LevelFinished& level_finished, std::stop_token stop)
{
    return RefineToContinuum([&film](int k) { return RefinedFilm(film, k); }, options, level_finished, stop);
}

RefinementResult RefineToContinuum(const LevelFilm& level_film, const RefinementOptions& options,
                                   const LevelFinished& level_finished, std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    RefinementResult result;
    for (int k = 1;; k *= 2) {
        // 1. Stop when asked, at the finest level allowed, or when the next
        //    level is predicted not to fit the memory budget.
        if (stop.stop_requested()) {
            result.end = RefinementEnd::Cancelled;
            break;
        }
        if (k > options.max_k) {
            result.end = RefinementEnd::LevelLimit;
            break;
        }
        if (!result.levels.empty() &&
            PredictNextLevelBytes(result.levels.back().bytes, result.levels.back().nodes) > options.memory_budget) {
            result.end = RefinementEnd::MemoryBudget;
            break;
        }
        // 2. Refine and solve the level.
        const auto start = Clock::now();
        RefinementLevel level;
        level.k = k;
        try {
            FilmSolver solver;
            result.status = solver.compute(level_film(k));
            if (result.status != FilmStatus::Ok) {
                result.end = RefinementEnd::NotSolvable;
                break;
            }
            level.r = solver.resistance();
            level.nodes = solver.figures().unknowns;
            level.bytes = solver.figures().peak_bytes;
        } catch (const std::bad_alloc&) {
            result.end = RefinementEnd::OutOfMemory;
            break;
        }
        level.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.levels.push_back(level);

        // 3. Extrapolate from the levels so far and report the level.
        result.estimate = Extrapolate(result.levels);
        if (level_finished) level_finished(level, result.estimate);
        if (result.estimate.error <= options.tolerance * std::abs(result.estimate.r)) {
            result.end = RefinementEnd::Converged;
            break;
        }
    }
    return result;
}

}  // namespace karvento
