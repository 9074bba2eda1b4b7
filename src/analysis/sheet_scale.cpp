// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/sheet_scale.hpp"

namespace karvento {

// Each function takes its result by value and returns the scaled copy. Powers go as I²R at fixed
// currents, so they scale by sheet1 just as resistance does.
CurrentField ScaledField(CurrentField field, Extended sheet1)
{
    for (CellFlow& cell : field.cells) cell.power *= sheet1;
    for (Extended& power : field.material_power) power *= sheet1;
    field.total_power *= sheet1;
    field.mean_carrying_power *= sheet1;
    // The hot spot is optional; only its power is scaled, and its position stays.
    if (field.peak_power) field.peak_power->value *= sheet1;
    return field;
}

// Only the ohm figures are scaled. The current densities, depths and trim_fraction stay, since (r
// − r0)/r0 has sheet1 in both terms.
SweepResult ScaledSweep(SweepResult sweep, double sheet1)
{
    sweep.r0 *= sheet1;
    for (SweepStep& step : sweep.steps) {
        step.r *= sheet1;
        step.dr *= sheet1;
    }
    if (sweep.trim) {
        sweep.trim->r *= sheet1;
        // overshoot is r − target, and the target was already divided by sheet1, so scaling
        // overshoot gives the real ohms.
        sweep.trim->overshoot *= sheet1;
        sweep.trim->sensitivity *= sheet1;
    }
    return sweep;
}

RefinementLevel ScaledLevel(RefinementLevel level, double sheet1)
{
    level.r *= sheet1;
    return level;
}

ContinuumEstimate ScaledEstimate(ContinuumEstimate estimate, double sheet1)
{
    estimate.r *= sheet1;
    // The error is in ohms too, so it scales with R.
    estimate.error *= sheet1;
    return estimate;
}

RefinementResult ScaledRefinement(RefinementResult result, double sheet1)
{
    for (RefinementLevel& level : result.levels) level = ScaledLevel(level, sheet1);
    result.estimate = ScaledEstimate(result.estimate, sheet1);
    return result;
}

ShapeSweepResult ScaledShapeSweep(ShapeSweepResult sweep, double sheet1)
{
    for (ShapeSweepLevel& level : sweep.levels) {
        level.r0 *= sheet1;
        for (double& r : level.r) r *= sheet1;
    }
    sweep.uncut = ScaledEstimate(sweep.uncut, sheet1);
    for (ContinuumEstimate& step : sweep.steps) step = ScaledEstimate(step, sheet1);
    return sweep;
}

AveragedPeak ScaledAveragedPeak(AveragedPeak peak, double sheet1)
{
    for (AveragedPeakLevel& level : peak.levels) level.power *= sheet1;
    peak.power *= sheet1;
    peak.power_change *= sheet1;
    return peak;
}

}  // namespace karvento
