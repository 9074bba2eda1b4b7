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
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Relative differences below this are rounding, not discretisation.
constexpr double kRounding = 1e-12;
// Differences that shrink by less than this per level are not extrapolated.
const double kSlowestRatio = std::sqrt(2.0);
// Observed orders this close count as one order of convergence.
constexpr double kAgreeingOrders = 0.25;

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

// The extrapolation from the three levels ending `back` levels before the last.
ContinuumEstimate Earlier(const std::vector<RefinementLevel>& levels, std::size_t back)
{
    const std::size_t m = levels.size() - back;
    return FromThree(levels[m - 3].r, levels[m - 2].r, levels[m - 1].r);
}

}  // namespace

bool ContinuumEstimate::available() const { return std::isfinite(r) && std::isfinite(error); }

ContinuumEstimate Extrapolate(const std::vector<RefinementLevel>& levels)
{
    const std::size_t m = levels.size();
    if (m == 0) return {kNaN, kInfinity, kNaN, false};
    const double last = levels[m - 1].r;
    if (m == 1) return {last, kInfinity, kNaN, false};
    if (m == 2) return {last, std::abs(last - levels[0].r), kNaN, false};
    ContinuumEstimate e = Earlier(levels, 0);
    if (m == 3 || !e.extrapolated) return e;
    const ContinuumEstimate before = Earlier(levels, 1);
    if (!before.extrapolated) return e;
    const double correction = e.error;
    const double d = std::abs(e.r - before.r);
    // 1. One extrapolation before: their change, but at least a tenth of
    //    the correction (they may agree by chance).
    e.error = std::max(d, 0.1 * correction);
    if (m == 4) return e;
    const ContinuumEstimate older = Earlier(levels, 2);
    if (!older.extrapolated) return e;
    // 2. Two before: how the changes of the extrapolations settle.
    const double d0 = std::abs(before.r - older.r);
    const double rounding = kRounding * std::abs(e.r);
    if (d <= rounding && d0 <= rounding) e.error = std::max(d, d0);  // converged to rounding
    else if (d0 >= 2.0 * d) e.error = d;                             // geometric, ρ ≥ 2
    else if (d0 > d) e.error = d / (d0 / d - 1.0);                   // geometric, 1 < ρ < 2
    else e.error = std::max(d, correction);                          // not settling
    return e;
}

ContinuumEstimate ExtrapolateIrregular(const std::vector<RefinementLevel>& levels)
{
    const std::size_t m = levels.size();
    if (m < 3) return Extrapolate(levels);
    // 1. Three observed orders in a row that agree: the levels converge as
    //    one power of the cell size, and the extrapolation holds.
    if (m >= 5) {
        const ContinuumEstimate e0 = Earlier(levels, 0), e1 = Earlier(levels, 1), e2 = Earlier(levels, 2);
        if (e0.extrapolated && e1.extrapolated && e2.extrapolated &&
            std::max({e0.order, e1.order, e2.order}) - std::min({e0.order, e1.order, e2.order}) <= kAgreeingOrders)
            return Extrapolate(levels);
    }
    // 2. Otherwise the finest level, within the larger of the last two changes.
    const double last = std::abs(levels[m - 1].r - levels[m - 2].r);
    const double before = std::abs(levels[m - 2].r - levels[m - 3].r);
    return {levels[m - 1].r, std::max(last, before), kNaN, false};
}

std::size_t PredictNextLevelBytes(std::size_t bytes, long long nodes)
{
    // Measured on full-size layouts the formula alone comes within 20 % (the
    // fill of the ordering varies): a quarter on top makes it an upper bound.
    const double n = std::max(2.0, static_cast<double>(nodes));
    return static_cast<std::size_t>(1.25 * static_cast<double>(bytes) * 4.0 * std::log2(4.0 * n) / std::log2(n));
}

std::size_t PredictFirstLevelBytes(long long nodes)
{
    const double n = std::max(2.0, static_cast<double>(nodes));
    return static_cast<std::size_t>(48.0 * n * std::log2(n)) + (std::size_t{4} << 10);
}

std::size_t GridArrayBytes(long long columns, long long rows, std::size_t per_corner)
{
    // Per cell: the refined film and the solver's copy of it (a byte each).
    // Per corner: the numbering (an electrode mark, a union-find parent and
    // the node, 9 bytes), the potentials (8) and the next numbering of a cut
    // (9): 26 bytes, 32 with room to spare.
    const double cells = static_cast<double>(columns) * static_cast<double>(rows);
    const double corners = static_cast<double>(columns + 1) * static_cast<double>(rows + 1);
    const double bytes = 2.0 * cells + (32.0 + static_cast<double>(per_corner)) * corners;
    return bytes >= 0x1p62 ? std::size_t{1} << 62 : static_cast<std::size_t>(bytes);
}

RefinementStart StartRefinement(const Film& film, std::size_t memory_budget)
{
    using Outcome = RefinementStart::Outcome;
    RefinementStart start;
    // 1. The film's own grid must fit before anything is numbered.
    start.grid_bytes = GridArrayBytes(film.columns, film.rows);
    if (start.grid_bytes > memory_budget) {
        start.outcome = Outcome::MemoryBudget;
        return start;
    }
    // 2. The electrodes, the drawn shape's current path, the part that
    //    carries current.
    const NodeNumbering numbering = NumberNodes(film);
    start.status = numbering.status;
    if (numbering.status != FilmStatus::Ok) return start;
    FilmPart part = CarryingPart(film, numbering);
    const DrawnShape shape = CheckDrawnShape(part.film);
    start.shape = Shifted(shape, part.x0, part.y0);
    if (!shape.has_value()) {
        start.outcome = Outcome::CornerContact;
        return start;
    }
    part.film = WithoutIgnored(std::move(part.film), shape);
    start.unknowns = shape.ignored.empty() ? numbering.unknowns : NumberNodes(part.film).unknowns;
    start.part = std::move(part);
    start.outcome = Outcome::Ready;
    return start;
}

LevelForecast ForecastFirstLevel(long long nodes, long long columns, long long rows, std::size_t per_corner)
{
    return {nodes, PredictFirstLevelBytes(nodes) + GridArrayBytes(columns, rows, per_corner)};
}

LevelForecast ForecastNextLevel(long long nodes, std::size_t bytes, long long columns, long long rows,
                                std::size_t per_corner)
{
    return {4 * nodes, PredictNextLevelBytes(bytes, nodes) + GridArrayBytes(columns, rows, per_corner)};
}

namespace {

// Step 2 of the refinement, from its start: level after level of
// solve(k), on grids of columns × rows cells times k.
using Estimator = ContinuumEstimate (*)(const std::vector<RefinementLevel>&);

RefinementResult RefineLevels(const RefinementStart& start, const LevelSolve& solve, long long base_columns,
                              long long base_rows, std::size_t per_corner, const RefinementOptions& options,
                              const LevelFinished& level_finished, std::stop_token stop, Estimator estimate = Extrapolate)
{
    using Clock = std::chrono::steady_clock;
    RefinementResult result;
    result.status = start.status;
    result.shape = start.shape;
    for (int k = 1;; k *= 2) {
        // 2a. Stop when asked, at the finest level allowed, or when the level
        //     is predicted not to fit the node limit or the memory budget.
        if (stop.stop_requested()) {
            result.end = RefinementEnd::Cancelled;
            break;
        }
        if (options.max_k > 0 && k > options.max_k) {
            result.end = RefinementEnd::LevelLimit;
            break;
        }
        const long long columns = base_columns * k, rows = base_rows * k;
        const LevelForecast next = result.levels.empty()
                                       ? ForecastFirstLevel(start.unknowns, columns, rows, per_corner)
                                       : ForecastNextLevel(result.levels.back().nodes, result.levels.back().bytes, columns,
                                                           rows, per_corner);
        if (next.nodes > options.max_nodes) {
            result.end = RefinementEnd::NodeLimit;
            result.next_nodes = next.nodes;
            break;
        }
        if (next.bytes > options.memory_budget) {
            result.end = RefinementEnd::MemoryBudget;
            result.next_bytes = next.bytes;
            break;
        }
        // 2b. Refine and solve the level.
        const auto began = Clock::now();
        RefinementLevel level;
        level.k = k;
        try {
            const LevelSolution solved = solve(k);
            result.status = solved.status;
            if (result.status != FilmStatus::Ok) {
                result.end = RefinementEnd::NotSolvable;
                break;
            }
            level.r = solved.r;
            level.nodes = solved.nodes;
            level.bytes = solved.bytes;
        } catch (const std::bad_alloc&) {
            result.end = RefinementEnd::OutOfMemory;
            break;
        }
        level.seconds = std::chrono::duration<double>(Clock::now() - began).count();
        result.levels.push_back(level);

        // 2c. Extrapolate from the levels so far and report the level.
        result.estimate = estimate(result.levels);
        if (level_finished) level_finished(level, result.estimate);
        if (result.estimate.error <= options.tolerance * std::abs(result.estimate.r)) {
            result.end = RefinementEnd::Converged;
            break;
        }
    }
    return result;
}

// Step 1's outcomes that end the refinement before any level.
bool EndsBeforeLevels(const RefinementStart& start, RefinementResult& result)
{
    result.status = start.status;
    result.shape = start.shape;
    switch (start.outcome) {
    case RefinementStart::Outcome::Ready: return false;
    case RefinementStart::Outcome::MemoryBudget:
        result.end = RefinementEnd::MemoryBudget;
        result.next_bytes = start.grid_bytes;
        return true;
    case RefinementStart::Outcome::NotSolvable: result.end = RefinementEnd::NotSolvable; return true;
    case RefinementStart::Outcome::CornerContact: result.end = RefinementEnd::CornerContact; return true;
    }
    return true;
}

// A level of one film: the film itself or split k × k.
LevelSolve FilmLevels(const Film& work, const LevelFilm& level_film)
{
    return [&work, level_film](int k) {
        FilmSolver solver;
        LevelSolution solved;
        solved.status = k == 1 ? solver.compute(work) : solver.compute(level_film(k));
        if (solved.status != FilmStatus::Ok) return solved;
        solved.r = solver.resistance();
        solved.nodes = solver.figures().unknowns;
        solved.bytes = solver.figures().peak_bytes;
        return solved;
    };
}

}  // namespace

RefinementResult RefineToContinuum(const Film& film, const RefinementOptions& options,
                                   const LevelFinished& level_finished, std::stop_token stop)
{
    // 1. The electrodes, the drawn shape, the part that carries current.
    const RefinementStart start = StartRefinement(film, options.memory_budget);
    if (RefinementResult ended; EndsBeforeLevels(start, ended)) return ended;
    const Film& work = start.part.film;
    return RefineLevels(start, FilmLevels(work, [&work](int k) { return RefinedFilm(work, k); }), work.columns, work.rows,
                        0, options, level_finished, stop);
}

RefinementResult RefineToContinuum(const LevelFilm& level_film, const RefinementOptions& options,
                                   const LevelFinished& level_finished, std::stop_token stop)
{
    // 1. The first level as it is rasterised: its grid must fit, its
    //    electrodes must be sound.
    RefinementStart start;
    start.part.film = level_film(1);
    start.grid_bytes = GridArrayBytes(start.part.film.columns, start.part.film.rows);
    if (start.grid_bytes > options.memory_budget) {
        start.outcome = RefinementStart::Outcome::MemoryBudget;
    } else {
        const NodeNumbering numbering = NumberNodes(start.part.film);
        start.status = numbering.status;
        start.unknowns = numbering.unknowns;
        start.outcome = numbering.status == FilmStatus::Ok ? RefinementStart::Outcome::Ready
                                                           : RefinementStart::Outcome::NotSolvable;
    }
    if (RefinementResult ended; EndsBeforeLevels(start, ended)) return ended;
    const Film& work = start.part.film;
    return RefineLevels(start, FilmLevels(work, level_film), work.columns, work.rows, 0, options, level_finished, stop);
}

RefinementResult RefineToContinuum(const Film& first, const LevelSolve& solve, std::size_t per_corner,
                                   const RefinementOptions& options, const LevelFinished& level_finished,
                                   std::stop_token stop)
{
    // 1. The raster's electrodes and current path, as for one film.
    const RefinementStart start = StartRefinement(first, options.memory_budget);
    if (RefinementResult ended; EndsBeforeLevels(start, ended)) return ended;
    return RefineLevels(start, solve, first.columns, first.rows, per_corner, options, level_finished, stop,
                        ExtrapolateIrregular);
}

}  // namespace karvento
