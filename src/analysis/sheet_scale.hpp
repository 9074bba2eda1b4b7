// SPDX-License-Identifier: GPL-3.0-or-later
// The analyses run on the network of the document's sheet-resistance ratio,
// with material 1 at 1 ohm per square. For pastes whose material 1 has
// sheet1 ohm per square, every resistance, voltage and power of that
// network is sheet1 times as large, and every current stays: these give the
// results for the real pastes. A scale of 1 changes nothing.
#pragma once

#include "analysis/averaged_peak.hpp"
#include "analysis/field.hpp"
#include "analysis/refine.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"

namespace karvento {

// The powers (of the cells, the materials, in all and at the hot spot of
// power) times sheet1; the currents, shares and ratios as they are.
CurrentField ScaledField(CurrentField field, Extended sheet1);

// The resistances of a sweep times sheet1 (R, its rises, the trim figures);
// the current densities as they are. A target for the sweep is divided by
// sheet1 before it runs.
SweepResult ScaledSweep(SweepResult sweep, double sheet1);

// The resistances of the levels and of the estimate times sheet1.
RefinementLevel ScaledLevel(RefinementLevel level, double sheet1);
ContinuumEstimate ScaledEstimate(ContinuumEstimate estimate, double sheet1);
RefinementResult ScaledRefinement(RefinementResult result, double sheet1);

// The resistances of the sweep of the drawn shape times sheet1 (every
// level's, the estimates' with their errors).
ShapeSweepResult ScaledShapeSweep(ShapeSweepResult sweep, double sheet1);

// The powers of the averaged peak (every level's, the value and its change)
// times sheet1; the currents as they are.
AveragedPeak ScaledAveragedPeak(AveragedPeak peak, double sheet1);

}  // namespace karvento
