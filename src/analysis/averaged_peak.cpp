// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/averaged_peak.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>

#include "analysis/film_solver.hpp"
#include "analysis/refine.hpp"

namespace karvento {

namespace {

// Stands for the change of a first level, which has no level before it to compare with.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Bytes per corner of the sums the squares are measured with.
constexpr std::size_t kSumBytes = 3 * sizeof(double);
// Relative changes below this are rounding: the field is uniform.
constexpr double kRounding = 1e-9;

// Running sums over the cells below and to the left of every corner of
// power, |J| and current-carrying area: the integral of each over any
// rectangle in four look-ups (bilinear between the corners, which is exact
// for values constant over each cell).
class CellSums {
public:
    // sums_ has (columns + 1) × (rows + 1) entries, and row 0 and column 0 stay zero, which Below
    // relies on. Each entry adds the running sum of its own row to the entry below it. For a 2 × 1
    // grid with cell powers 3 and 5, at(1, 1) is 3 and at(2, 1) is 8.
    CellSums(const Film& film, const std::vector<double>& potential)
        : width_(film.columns), height_(film.rows),
          sums_(static_cast<std::size_t>(film.columns + 1) * static_cast<std::size_t>(film.rows + 1))
    {
        for (int y = 0; y < height_; ++y) {
            Sum row{};
            for (int x = 0; x < width_; ++x) {
                const Sum cell = CellValues(film, potential, x, y);
                row.power += cell.power;
                row.current += cell.current;
                row.area += cell.area;
                const Sum& below = at(x + 1, y);
                at(x + 1, y + 1) = {below.power + row.power, below.current + row.current, below.area + row.area};
            }
        }
    }

    struct Sum {
        double power = 0, current = 0, area = 0;
    };

    // The integrals over [x0, x1] × [y0, y1], clipped to the grid.
    Sum Over(double x0, double y0, double x1, double y1) const
    {
        // Inclusion–exclusion: the part below and left of (x1, y1), minus the strips left of x0
        // and below y0, plus the corner that was taken away twice.
        const Sum a = Below(x1, y1), b = Below(x0, y1), c = Below(x1, y0), d = Below(x0, y0);
        return {a.power - b.power - c.power + d.power, a.current - b.current - c.current + d.current,
                a.area - b.area - c.area + d.area};
    }

    // Whether cell (x, y) is current-carrying film.
    bool Carrying(int x, int y) const { return Over(x, y, x + 1, y + 1).area > 0.5; }

private:
    // Power, |J| and area of one cell; nothing off the current-carrying film.
    static Sum CellValues(const Film& film, const std::vector<double>& u, int i, int j)
    {
        // A cell off the resistive material contributes zero to all three sums, so it is not
        // counted in a square's area.
        const Material m = film.at(i, j);
        if (!IsResistive(m)) return {};
        // ll and ul are the lower-left and upper-left corners of the cell; + 1 moves to the
        // right-hand corner of each.
        const auto ll = static_cast<std::size_t>(film.corner(i, j));
        const auto ul = static_cast<std::size_t>(film.corner(i, j + 1));
        const double bottom = u[ll] - u[ll + 1], right = u[ll + 1] - u[ul + 1], top = u[ul] - u[ul + 1],
                     left = u[ll] - u[ul];
        // Corner potentials are NaN off the current-carrying film, so a cell that touches it
        // contributes nothing.
        if (!std::isfinite(bottom + right + top + left)) return {};
        const double g = SideConductance(film, m);
        // Jx comes from the horizontal drops along the bottom and top sides, and Jy from the
        // vertical drops along the left and right sides.
        const double jx = g * (bottom + top), jy = g * (left + right);
        // The power is the sum over the four sides of g times the squared drop. The area is 1 so
        // that the area sum counts carrying cells.
        return {g * (bottom * bottom + right * right + top * top + left * left), std::hypot(jx, jy), 1.0};
    }

    // Row-major with a stride of width + 1, matching the corner layout of sums_.
    Sum& at(int x, int y) { return sums_[static_cast<std::size_t>(x) + static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(y)]; }
    const Sum& at(int x, int y) const
    {
        return sums_[static_cast<std::size_t>(x) + static_cast<std::size_t>(width_ + 1) * static_cast<std::size_t>(y)];
    }

    // The integrals over [0, x] × [0, y].
    Sum Below(double x, double y) const
    {
        x = std::clamp(x, 0.0, static_cast<double>(width_));
        y = std::clamp(y, 0.0, static_cast<double>(height_));
        // Capping at width − 1 lets x = width read the last column with fx = 1 and stay inside
        // sums_.
        const int i = std::min(static_cast<int>(x), width_ - 1), j = std::min(static_cast<int>(y), height_ - 1);
        const double fx = x - i, fy = y - j;
        const Sum& s00 = at(i, j);
        const Sum& s10 = at(i + 1, j);
        const Sum& s01 = at(i, j + 1);
        const Sum& s11 = at(i + 1, j + 1);
        // Bilinear interpolation between the four surrounding prefix sums. This is exact because
        // each cell's value is constant. For example, x = 1.5 adds half of cell 1's share to the
        // sum up to x = 1.
        const auto mix = [&](double Sum::*v) {
            return (1 - fx) * (1 - fy) * s00.*v + fx * (1 - fy) * s10.*v + (1 - fx) * fy * s01.*v + fx * fy * s11.*v;
        };
        return {mix(&Sum::power), mix(&Sum::current), mix(&Sum::area)};
    }

    int width_, height_;
    std::vector<Sum> sums_;
};

// The floor of 1e-300 avoids dividing by zero when the new value is 0.
double RelativeChange(double now, double before) { return std::abs(now - before) / std::max(std::abs(now), 1e-300); }

}  // namespace

SquareMeans LargestSquareMeans(const Film& film, const std::vector<double>& potential, double side)
{
    const CellSums sums(film, potential);
    SquareMeans best;
    bool found = false;
    // Every grid corner is tried, the edges included (<=), as a corner of the square.
    for (int y = 0; y <= film.rows; ++y) {
        for (int x = 0; x <= film.columns; ++x) {
            // The four signs place the square in each of the four quadrants around the corner.
            for (const double sx : {-1.0, 1.0}) {
                for (const double sy : {-1.0, 1.0}) {
                    const double cx = x + 0.5 * sx * side, cy = y + 0.5 * sy * side;
                    // The centre must lie inside the grid. This also rules out a side of more than
                    // twice the distance to the grid edge in that direction.
                    if (cx < 0 || cy < 0 || cx >= film.columns || cy >= film.rows) continue;
                    if (!sums.Carrying(static_cast<int>(cx), static_cast<int>(cy))) continue;
                    // The square is clipped to the grid by Over, and its mean is taken over the
                    // carrying area inside it only.
                    const CellSums::Sum s = sums.Over(std::min<double>(x, x + sx * side), std::min<double>(y, y + sy * side),
                                                      std::max<double>(x, x + sx * side), std::max<double>(y, y + sy * side));
                    // The negated test also rejects a NaN area.
                    if (!(s.area > 0)) continue;
                    const double power = s.power / s.area, current = s.current / s.area;
                    // The position follows the power: x and y are the centre of the square with
                    // the highest mean power.
                    if (!found || power > best.power) {
                        best.power = power;
                        best.x = cx;
                        best.y = cy;
                    }
                    // The current maximum is kept on its own, so it may come from a different
                    // square than the power. If no square qualifies, all values stay 0.
                    best.current = found ? std::max(best.current, current) : current;
                    found = true;
                }
            }
        }
    }
    return best;
}

AveragedPeak AveragedPeakOf(const Film& film, const AveragedPeakOptions& options,
                            const AveragedPeakLevelFinished& level_finished, std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    AveragedPeak result;
    // 1. The electrodes, the drawn shape, the part that carries current.
    const RefinementStart start = StartRefinement(film, options.memory_budget);
    result.status = start.status;
    result.shape = start.shape;
    switch (start.outcome) {
    case RefinementStart::Outcome::Ready: break;
    case RefinementStart::Outcome::MemoryBudget: result.end = AveragedPeakEnd::MemoryBudget; return result;
    case RefinementStart::Outcome::NotSolvable: result.end = AveragedPeakEnd::NotSolvable; return result;
    case RefinementStart::Outcome::CornerContact: result.end = AveragedPeakEnd::CornerContact; return result;
    }
    const FilmPart& part = start.part;

    // 2. Level after level until both means settle.
    for (int k = 1;; k *= 2) {
        if (stop.stop_requested()) {
            result.end = AveragedPeakEnd::Cancelled;
            break;
        }
        const AveragedPeakLevel* last = result.levels.empty() ? nullptr : &result.levels.back();
        // These are long long so that the refined size cannot overflow int before it is compared
        // with the limits.
        const long long columns = static_cast<long long>(part.film.columns) * k,
                        rows = static_cast<long long>(part.film.rows) * k;
        // The first level is forecast from the unknowns of the start. Each later level is forecast
        // from the measured nodes and bytes of the level before.
        const LevelForecast next = last ? ForecastNextLevel(last->nodes, last->bytes, columns, rows, kSumBytes)
                                        : ForecastFirstLevel(start.unknowns, columns, rows, kSumBytes);
        // The node limit is checked first, so when both limits are exceeded the end is NodeLimit.
        if (next.nodes > options.max_nodes) {
            result.end = AveragedPeakEnd::NodeLimit;
            break;
        }
        if (next.bytes > options.memory_budget) {
            result.end = AveragedPeakEnd::MemoryBudget;
            break;
        }
        const auto began = Clock::now();
        AveragedPeakLevel level;
        level.k = k;
        SquareMeans means;
        // An allocation failure ends refining with the levels so far kept in result.
        try {
            const Film fine = RefinedFilm(part.film, k);
            FilmSolver solver;
            result.status = solver.compute(fine);
            if (result.status != FilmStatus::Ok) {
                result.end = AveragedPeakEnd::NotSolvable;
                break;
            }
            level.nodes = solver.figures().unknowns;
            level.bytes = solver.figures().peak_bytes;
            // The square's side is converted into cells of the refined film.
            means = LargestSquareMeans(fine, solver.solve().potential, options.side_cells * k);
        } catch (const std::bad_alloc&) {
            result.end = AveragedPeakEnd::OutOfMemory;
            break;
        }
        // A cell of the level is 1/k of a cell of the painting.
        level.power = means.power * k * k;
        level.current = means.current * k;
        level.seconds = std::chrono::duration<double>(Clock::now() - began).count();
        // Changes at rounding level are none (a uniform field).
        const auto change = [](double now, const double* before) {
            if (!before) return kInfinity;
            const double d = std::abs(now - *before);
            return d <= kRounding * std::abs(now) ? 0.0 : d;
        };
        result.power_change = change(level.power, last ? &last->power : nullptr);
        result.current_change = change(level.current, last ? &last->current : nullptr);
        // The previous values are copied here because push_back below may reallocate levels and
        // leave last dangling.
        const double power_before = last ? last->power : 0, current_before = last ? last->current : 0;
        result.levels.push_back(level);
        result.power = level.power;
        result.current = level.current;
        // The centre is converted back to painting cells and shifted by the part's offset within
        // the film.
        result.x = part.x0 + means.x / k;
        result.y = part.y0 + means.y / k;
        // The callback runs after each completed level, before the convergence test.
        if (level_finished) level_finished(level);

        // Settled: both change by less than the tolerance, on a level where
        // the square spans two cells or more (coarser, a square inside one
        // cell just repeats that cell) – or not at all (a uniform field).
        if (result.levels.size() >= 2) {
            const double dp = RelativeChange(level.power, power_before), dj = RelativeChange(level.current, current_before);
            // With the default side_cells of 0.25, the square spans two cells only at k ≥ 8. That
            // makes four levels the least for Converged unless the field is uniform.
            const bool settled = dp < options.tolerance && dj < options.tolerance && options.side_cells * k >= 2.0;
            // A uniform field converges at once, however small the square.
            if (settled || (dp <= kRounding && dj <= kRounding)) {
                result.end = AveragedPeakEnd::Converged;
                break;
            }
        }
    }
    return result;
}

}  // namespace karvento
