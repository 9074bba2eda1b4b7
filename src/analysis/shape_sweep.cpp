// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/shape_sweep.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "analysis/film_solver.hpp"
#include "analysis/trim_quality.hpp"

namespace karvento {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Point {
    double x, y;
};

Point Centre(CutCell c) { return {c.x + 0.5, c.y + 0.5}; }


// The cells of a level that step n adds to the cut: the kerf's, and the
// film the drawn shape's check left out at that step (found on the first
// level, split for the finer ones).
std::vector<CutCell> StepCells(const Film& film, const std::vector<TrackCell>& track, std::size_t n, double kerf, int k,
                               int first_k, const std::vector<CutCell>& left_out)
{
    std::vector<CutCell> cells = KerfCells(film, track, n, kerf, k);
    const int split = k / first_k;
    for (const CutCell& c : left_out)
        for (int a = 0; a < split; ++a)
            for (int b = 0; b < split; ++b) cells.push_back({c.x * split + a, c.y * split + b});
    return cells;
}

// The cell of the film that holds cell c of the part split k × k.
CutCell PaintedCell(CutCell c, int k, const FilmPart& part) { return {part.x0 + c.x / k, part.y0 + c.y / k}; }

std::vector<TrackCell> Moved(std::vector<TrackCell> track, int dx, int dy)
{
    for (TrackCell& t : track) {
        t.cell.x -= dx;
        t.cell.y -= dy;
    }
    return track;
}

}  // namespace

std::optional<int> KerfSplit(double width_cells)
{
    if (!(std::isfinite(width_cells) && width_cells > 0)) return std::nullopt;
    for (int k = 1; k <= kMaxKerfSplit; ++k) {
        const double parts = width_cells * k;
        const double whole = std::round(parts);
        if (whole < 1 || std::abs(parts - whole) > 1e-9 * std::max(1.0, parts)) continue;
        if ((k - static_cast<long long>(whole)) % 2 == 0) return k;
    }
    return std::nullopt;
}

std::vector<CutCell> KerfCells(const Film& film, const std::vector<TrackCell>& track, std::size_t step,
                               double width_cells, int k)
{
    // 1. Where the spot comes from: the previous centre within a leg or
    //    round a turn, the film's edge where a plunge comes in from outside
    //    the film, or its own centre where it starts inside the film.
    const TrackCell& t = track[step];
    const Point to = Centre(t.cell);
    Point from = to;
    if (t.continues && step > 0) {
        from = Centre(track[step - 1].cell);
    } else {
        const GridStep d = StepOf(t.direction);
        const int bx = t.cell.x - d.dx, by = t.cell.y - d.dy;
        if (!film.inside(bx, by) || !IsResistive(film.at(bx, by))) from = {to.x - 0.5 * d.dx, to.y - 0.5 * d.dy};
    }
    // 2. The spot's path: that segment widened by half the kerf on every
    //    side; the refined cells whose centres lie in it.
    const double h = 0.5 * width_cells;
    const double x0 = std::min(from.x, to.x) - h, x1 = std::max(from.x, to.x) + h;
    const double y0 = std::min(from.y, to.y) - h, y1 = std::max(from.y, to.y) + h;
    const int i0 = std::max(0, static_cast<int>(std::ceil(x0 * k - 0.5)));
    const int i1 = std::min(film.columns * k - 1, static_cast<int>(std::floor(x1 * k - 0.5)));
    const int j0 = std::max(0, static_cast<int>(std::ceil(y0 * k - 0.5)));
    const int j1 = std::min(film.rows * k - 1, static_cast<int>(std::floor(y1 * k - 0.5)));
    std::vector<CutCell> cells;
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) cells.push_back({i, j});
    return cells;
}

ShapeSweepResult SweepDrawnShape(const Film& film, const std::vector<TrackCell>& track, std::size_t steps,
                                 const ShapeSweepOptions& options, const ShapeSweepProgress& progress,
                                 std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    const std::optional<int> split = KerfSplit(options.kerf_cells);
    if (!split) throw std::invalid_argument("the kerf cannot be drawn on refined cells");
    steps = std::min(steps, track.size());
    ShapeSweepResult result;
    result.first_k = *split;
    result.steps.assign(steps, ContinuumEstimate{});
    result.a_eff.assign(steps, ContinuumEstimate{});
    result.tip_factor.assign(steps, kNaN);

    // 1. The electrodes, the drawn shape, the part that carries current.
    const RefinementStart start = StartRefinement(film, options.memory_budget);
    result.status = start.status;
    result.shape = start.shape;
    switch (start.outcome) {
    case RefinementStart::Outcome::Ready: break;
    case RefinementStart::Outcome::MemoryBudget: result.end = ShapeSweepEnd::MemoryBudget; return result;
    case RefinementStart::Outcome::NotSolvable: result.end = ShapeSweepEnd::NotSolvable; return result;
    case RefinementStart::Outcome::CornerContact: result.end = ShapeSweepEnd::CornerContact; return result;
    }
    const FilmPart& part = start.part;
    const Film& work = part.film;
    // The track on the part; the spot's way in is judged on the whole film
    // (beyond the part there is no film that carries current).
    const std::vector<TrackCell> moved = Moved(track, part.x0, part.y0);
    Film edges = work;  // the uncut part, for where the spot comes in
    for (int i = 0; i < edges.columns; ++i)
        for (int j = 0; j < edges.rows; ++j) edges.at(i, j) = film.at(i + part.x0, j + part.y0);

    // 2. Level after level; the first also checks the drawn shape after
    //    every step, and what it leaves out is cut on every level.
    std::vector<std::vector<CutCell>> left_out(steps);
    std::size_t valid_steps = steps;  // the steps before the shape loses its value
    for (int k = *split;; k *= 2) {
        const ShapeSweepLevel* last = result.levels.empty() ? nullptr : &result.levels.back();
        const long long columns = static_cast<long long>(work.columns) * k, rows = static_cast<long long>(work.rows) * k;
        const LevelForecast next = last ? ForecastNextLevel(last->nodes, last->bytes, columns, rows)
                                        : ForecastFirstLevel(start.unknowns * k * k, columns, rows);
        if (next.nodes > options.max_nodes) {
            result.end = ShapeSweepEnd::NodeLimit;
            break;
        }
        if (next.bytes > options.memory_budget) {
            result.end = ShapeSweepEnd::MemoryBudget;
            break;
        }
        const auto began = Clock::now();
        ShapeSweepLevel level;
        level.k = k;
        bool cancelled = false;
        try {
            FilmSolver solver;
            result.status = solver.compute(RefinedFilm(work, k));
            if (result.status != FilmStatus::Ok) {
                result.end = ShapeSweepEnd::NotSolvable;
                break;
            }
            level.nodes = solver.figures().unknowns;
            level.bytes = solver.figures().peak_bytes;
            level.r0 = solver.resistance();
            const double side = options.kerf_cells * k;
            const double area = static_cast<double>(k) * k;  // level cells per cell of the film
            const auto flow = [&] { return FlowFiguresOf(solver.film(), solver.solve().potential, side); };
            const FlowFigures uncut = flow();
            level.a_eff0 = uncut.a_eff / area;
            level.tip0 = uncut.tip_power;
            for (std::size_t n = 0; n < valid_steps; ++n) {
                if (stop.stop_requested()) {
                    cancelled = true;
                    break;
                }
                const FilmStatus status = solver.cut(StepCells(edges, moved, n, options.kerf_cells, k, *split, left_out[n]),
                                                     CutSolve::Resistance);
                if (k == *split && status == FilmStatus::Ok) {
                    // The first level draws the shape exactly: its check
                    // holds for every level.
                    const DrawnShape now = CheckDrawnShape(solver.film());
                    if (!now.has_value()) {
                        if (now.contact_in_path)
                            result.severed_at = CornerContact{PaintedCell(now.contact_in_path->a, *split, part),
                                                              PaintedCell(now.contact_in_path->b, *split, part)};
                        result.severed_step = n;
                        valid_steps = n;
                        break;
                    }
                    if (!now.ignored.empty()) {
                        left_out[n] = now.ignored;
                        solver.cut(now.ignored, CutSolve::Resistance);
                    }
                }
                if (status != FilmStatus::Ok) {
                    if (k == *split) {
                        result.severed_step = n;
                        valid_steps = n;
                    }
                    break;
                }
                level.r.push_back(solver.resistance());
                const FlowFigures now = flow();
                level.a_eff.push_back(now.a_eff / area);
                level.tip.push_back(now.tip_power);
                if (progress) progress(k, n, steps);
            }
        } catch (const std::bad_alloc&) {
            result.end = ShapeSweepEnd::OutOfMemory;
            break;
        }
        if (cancelled) {
            result.end = ShapeSweepEnd::Cancelled;
            break;
        }
        level.seconds = std::chrono::duration<double>(Clock::now() - began).count();
        result.levels.push_back(std::move(level));

        // 3. Every step's estimate over the levels so far.
        std::vector<RefinementLevel> series;
        for (const ShapeSweepLevel& l : result.levels) series.push_back({l.k, l.nodes, l.r0, 0, 0});
        result.uncut = Extrapolate(series);
        series.clear();
        for (const ShapeSweepLevel& l : result.levels) series.push_back({l.k, l.nodes, l.a_eff0, 0, 0});
        result.a_eff_uncut = Extrapolate(series);
        bool within = result.uncut.error <= options.tolerance * std::abs(result.uncut.r);
        for (std::size_t n = 0; n < steps; ++n) {
            series.clear();
            for (const ShapeSweepLevel& l : result.levels)
                series.push_back({l.k, l.nodes, n < l.r.size() ? l.r[n] : kNaN, 0, 0});
            result.steps[n] = n < valid_steps ? Extrapolate(series) : ContinuumEstimate{};
            series.clear();
            for (const ShapeSweepLevel& l : result.levels)
                series.push_back({l.k, l.nodes, n < l.a_eff.size() ? l.a_eff[n] : kNaN, 0, 0});
            result.a_eff[n] = n < valid_steps ? Extrapolate(series) : ContinuumEstimate{};
            const ShapeSweepLevel& finest = result.levels.back();
            result.tip_factor[n] = n < valid_steps && n < finest.tip.size() ? finest.tip[n] / finest.tip0 : kNaN;
            if (n < valid_steps) within = within && result.steps[n].error <= options.tolerance * std::abs(result.steps[n].r);
        }
        if (within) {
            result.end = ShapeSweepEnd::Converged;
            break;
        }
    }
    return result;
}

std::optional<std::size_t> DrawnShapeTrimLength(const ShapeSweepResult& shape, double target)
{
    if (shape.uncut.available() && shape.uncut.r >= target) return 0;
    for (std::size_t n = 0; n < shape.steps.size(); ++n)
        if (shape.steps[n].available() && shape.steps[n].r >= target) return n + 1;
    return std::nullopt;
}

std::optional<InterpolatedTrim> InterpolateTrim(const ShapeSweepResult& shape, double target, double resolution_cells)
{
    const auto n = DrawnShapeTrimLength(shape, target);
    if (!n || !(resolution_cells > 0)) return std::nullopt;
    const ContinuumEstimate& reached = *n == 0 ? shape.uncut : shape.steps[*n - 1];
    if (*n == 0) return InterpolatedTrim{0, 0, reached.r, reached.r - target};
    // The step before: the nearest earlier one with a value.
    double before_cells = 0, before_r = shape.uncut.available() ? shape.uncut.r : 0;
    bool found = shape.uncut.available();
    for (std::size_t k = *n - 1; k-- > 0;)
        if (shape.steps[k].available()) {
            before_cells = static_cast<double>(k + 1);
            before_r = shape.steps[k].r;
            found = true;
            break;
        }
    const double after_cells = static_cast<double>(*n);
    if (!found || !(reached.r > before_r)) return InterpolatedTrim{after_cells, after_cells, reached.r, reached.r - target};
    const double slope = (reached.r - before_r) / (after_cells - before_cells);
    const double length = before_cells + (target - before_r) / slope;
    // Rounded up to the resolution, never past the step that reached it; a
    // length a rounding error above a multiple stays at that multiple.
    double stop = std::ceil(length / resolution_cells * (1 - 1e-12)) * resolution_cells;
    stop = std::clamp(stop, length, after_cells);
    const double r = before_r + slope * (stop - before_cells);
    return InterpolatedTrim{length, stop, r, std::max(0.0, r - target)};
}

}  // namespace karvento
