#include "analysis/sweep.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/film_solver.hpp"

namespace karvento {

double MaxCurrentDensity(const Film& film, const std::vector<double>& potential)
{
    double largest = 0;
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            const Material m = film.at(i, j);
            if (!IsResistive(m)) continue;
            const double ll = potential[film.corner(i, j)];
            const double lr = potential[film.corner(i + 1, j)];
            const double ul = potential[film.corner(i, j + 1)];
            const double ur = potential[film.corner(i + 1, j + 1)];
            if (std::isnan(ll)) continue;  // film cut off from the electrodes carries nothing
            const double g = SideConductance(film, m);
            const double ix = g * ((ll - lr) + (ul - ur));
            const double iy = g * ((ll - ul) + (lr - ur));
            largest = std::max(largest, std::hypot(ix, iy));
        }
    }
    return largest;
}

namespace {

TrimResult Summarize(const SweepResult& sweep, double target)
{
    TrimResult trim;
    trim.reached = sweep.end == SweepEnd::TargetReached;
    trim.cut_length = static_cast<int>(sweep.steps.size());
    trim.r = sweep.steps.empty() ? sweep.r0 : sweep.steps.back().r;
    trim.overshoot = trim.r - target;
    trim.sensitivity = sweep.steps.empty() ? 0.0 : sweep.steps.back().dr;
    return trim;
}

}  // namespace

SweepResult Sweep(const Film& film, const std::vector<CutCell>& path, const SweepOptions& options,
                  const SweepProgress& progress, std::stop_token stop)
{
    SweepResult result;
    // 1. Solve the uncut film.
    FilmSolver solver;
    result.start_status = solver.compute(film);
    if (result.start_status != FilmStatus::Ok) {
        result.end = SweepEnd::NotSolvable;
        return result;
    }
    result.r0 = solver.resistance();
    result.jmax0 = MaxCurrentDensity(solver.film(), solver.solve().potential);
    const auto reached = [&](double r) { return options.target && r >= *options.target; };

    // 2. Cut cell after cell, each time updating the factorisation, until
    //    the path ends, the target is reached, the film is severed or the
    //    caller stops the sweep.
    result.end = reached(result.r0) ? SweepEnd::TargetReached : SweepEnd::PathDone;
    double previous = result.r0;
    for (std::size_t k = 0; k < path.size() && result.end == SweepEnd::PathDone; ++k) {
        if (stop.stop_requested()) {
            result.end = SweepEnd::Cancelled;
            break;
        }
        const CutCell cell = path[k];
        if (solver.cut(cell.x, cell.y) != FilmStatus::Ok) {
            result.end = SweepEnd::Severed;
            result.severed_by = cell;
            break;
        }
        const FilmSolution solution = solver.solve();
        SweepStep step;
        step.step = static_cast<int>(k) + 1;
        step.cell = cell;
        step.r = solution.resistance;
        step.dr = step.r - previous;
        step.jmax = MaxCurrentDensity(solver.film(), solution.potential);
        previous = step.r;
        result.steps.push_back(step);
        if (progress) progress(step);
        if (reached(step.r)) result.end = SweepEnd::TargetReached;
    }

    // 3. Sum up the trim.
    if (options.target) result.trim = Summarize(result, *options.target);
    return result;
}

}  // namespace karvento
