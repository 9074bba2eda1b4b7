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

RefinementResult RefineToContinuum(const Film& film, const RefinementOptions& options,
                                   const LevelFinished& level_finished, std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    RefinementResult result;
    // 1. The film's own grid must fit before anything is numbered.
    if (const std::size_t grid = GridArrayBytes(film.columns, film.rows); grid > options.memory_budget) {
        result.end = RefinementEnd::MemoryBudget;
        result.next_bytes = grid;
        return result;
    }
    // 2. The electrodes, the drawn shape's current path, the part that
    //    carries current.
    const NodeNumbering numbering = NumberNodes(film);
    if (numbering.status != FilmStatus::Ok) {
        result.status = numbering.status;
        result.end = RefinementEnd::NotSolvable;
        return result;
    }
    FilmPart part = CarryingPart(film, numbering);
    const DrawnShape shape = CheckDrawnShape(part.film);
    result.shape = Shifted(shape, part.x0, part.y0);
    if (!shape.has_value()) {
        result.end = RefinementEnd::CornerContact;
        return result;
    }
    const Film work = WithoutIgnored(std::move(part.film), shape);
    const long long first_nodes = shape.ignored.empty() ? numbering.unknowns : NumberNodes(work).unknowns;

    // 3. Level after level.
    for (int k = 1;; k *= 2) {
        // 3a. Stop when asked, or when the level is predicted not to fit the
        //     node limit or the memory budget.
        if (stop.stop_requested()) {
            result.end = RefinementEnd::Cancelled;
            break;
        }
        const RefinementLevel* last = result.levels.empty() ? nullptr : &result.levels.back();
        const long long nodes = last ? 4 * last->nodes : first_nodes;
        const std::size_t bytes = (last ? PredictNextLevelBytes(last->bytes, last->nodes) : PredictFirstLevelBytes(nodes)) +
                                  GridArrayBytes(static_cast<long long>(work.columns) * k, static_cast<long long>(work.rows) * k);
        if (nodes > options.max_nodes) {
            result.end = RefinementEnd::NodeLimit;
            result.next_nodes = nodes;
            break;
        }
        if (bytes > options.memory_budget) {
            result.end = RefinementEnd::MemoryBudget;
            result.next_bytes = bytes;
            break;
        }
        // 3b. Refine and solve the level.
        const auto start = Clock::now();
        RefinementLevel level;
        level.k = k;
        try {
            FilmSolver solver;
            result.status = solver.compute(RefinedFilm(work, k));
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

        // 3c. Extrapolate from the levels so far and report the level.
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
