// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/sweep.hpp"

#include <cmath>
#include <limits>

#include "analysis/field.hpp"
#include "analysis/film_solver.hpp"
#include "analysis/trim_quality.hpp"

namespace karvento {

namespace {

struct FieldState {
    double jmax = std::numeric_limits<double>::quiet_NaN();
    FlowFigures flow;
};

// The hot spot of the current field, with the insulator open and the film
// cut off from the electrodes (no potential) carrying nothing, and how the
// current crowds.
FieldState FieldOf(const FilmSolver& solver)
{
    FieldState state;
    Film open = solver.film();
    // Only this copy feeds the field, so insulator edges carry no current there while the solver
    // keeps its own conductances.
    open.edge_conductance[static_cast<std::size_t>(material_code(Material::Iso))] = 0;
    const std::vector<double> potential = solver.solve().potential;
    std::vector<Extended> corners(potential.size());
    // Cells without a potential are held at 0, so their NaN does not spread into the field's sums.
    for (std::size_t c = 0; c < potential.size(); ++c) corners[c] = std::isnan(potential[c]) ? 0.0L : potential[c];
    const auto field = ComputeCurrentField(open, corners);
    if (field && field->peak_current) state.jmax = static_cast<double>(field->peak_current->value);
    state.flow = FlowFiguresOf(open, potential, 1.0);
    return state;
}

// Takes the figures of the last step, or of the uncut film when nothing was cut. With r0 at 100
// and steps at 105 and 112 against a target of 110, cut_length is 2, r is 112, overshoot is 2 and
// sensitivity is 7. overshoot is negative when the target was not reached.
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
    const FieldState uncut = FieldOf(solver);
    result.jmax0 = uncut.jmax;
    result.a_eff0 = uncut.flow.a_eff;
    // Depths need a cut direction; without one, every step's depth is 0.
    const std::vector<double> depths = options.direction ? CutDepths(film, path, *options.direction) : std::vector<double>{};
    // Without a target nothing is reached, and the sweep runs the whole path.
    const auto reached = [&](double r) { return options.target && r >= *options.target; };

    // 2. Cut cell after cell, each time updating the factorisation, until
    //    the path ends, the target is reached, the film is severed or the
    //    caller stops the sweep.
    result.end = reached(result.r0) ? SweepEnd::TargetReached : SweepEnd::PathDone;
    double previous = result.r0;
    // The loop runs only while end is PathDone, so an uncut film already at the target cuts
    // nothing.
    for (std::size_t k = 0; k < path.size() && result.end == SweepEnd::PathDone; ++k) {
        // Checked before each cut, so a cancelled sweep keeps every completed step.
        if (stop.stop_requested()) {
            result.end = SweepEnd::Cancelled;
            break;
        }
        const CutCell cell = path[k];
        // A cut the solver refuses ends the sweep; its cell goes to severed_by, not into the
        // steps.
        if (solver.cut(cell.x, cell.y) != FilmStatus::Ok) {
            result.end = SweepEnd::Severed;
            result.severed_by = cell;
            break;
        }
        SweepStep step;
        step.step = static_cast<int>(k) + 1;
        step.cell = cell;
        step.r = solver.resistance();
        step.dr = step.r - previous;
        const FieldState now = FieldOf(solver);
        step.jmax = now.jmax;
        step.a_eff = now.flow.a_eff;
        step.noise_db = NoiseRiseDb(uncut.flow.a_eff, now.flow.a_eff);
        step.tip_factor = now.flow.tip_power / uncut.flow.tip_power;
        step.depth = k < depths.size() ? depths[k] : 0.0;
        // Relative to the uncut R: 112 ohm from 100 ohm gives 0.12.
        step.trim_fraction = (step.r - result.r0) / result.r0;
        previous = step.r;
        result.steps.push_back(step);
        if (progress) progress(step);
        // Tested after the step is stored, so the step that reaches the target is kept and the
        // loop then stops.
        if (reached(step.r)) result.end = SweepEnd::TargetReached;
    }

    // 3. Sum up the trim.
    if (options.target) result.trim = Summarize(result, *options.target);
    return result;
}

}  // namespace karvento
