// SPDX-License-Identifier: GPL-3.0-or-later
// How the current density of a cell becomes a colour: the range of the
// colour map, linear or logarithmic, and the numbers on its colour bar.
//
// Densities are |J| in A per cell width with 1 A entering the positive
// electrode (CellFlow::j); a bar shows them times a factor (1, or A/mm per
// unit at an operating point).
#pragma once

#include <optional>
#include <vector>

#include "analysis/field.hpp"
#include "drawing/colours.hpp"
#include "model/arrangement.hpp"

namespace karvento {

enum class DensityScale { Linear, Logarithmic };

// What the view colours a resistive cell by: |J| (CellFlow::j, A per cell
// width at 1 A) or its power (CellFlow::power, W at 1 A; every cell has the
// same area, so this is the power density up to a factor).
enum class DensityQuantity { Current, Power };

// The quantity `q` of a cell, and the field's hot spot of it (peak_current
// or peak_power).
double ShownValue(const CellFlow& flow, DensityQuantity q);
const std::optional<HotSpot>& ShownPeak(const CurrentField& field, DensityQuantity q);

// A logarithmic range spans at least one decade and at most this many; cells
// below its lower end take the lowest colour.
inline constexpr int kMaxLogDecades = 4;

// The densities the colour map spans, from `low` (first colour) to `high`
// (last colour); high > low, and low > 0 on a logarithmic scale.
struct DensityRange {
    DensityScale scale = DensityScale::Linear;
    double low = 0.0;
    double high = 1.0;
    DensityQuantity quantity = DensityQuantity::Current;

    friend bool operator==(const DensityRange&, const DensityRange&) = default;
};

// The range of `quantity` for the resistive cells (Wid1, Wid2) of the field: linear from 0
// to the peak; logarithmic from the smallest non-zero density to the peak,
// widened to one decade or narrowed to kMaxLogDecades. Without current in
// the resistive cells: 0..1 or 0.1..1. The field must be of the
// arrangement's visible grid (quad[i][j] is cell (i, j)).
DensityRange DensityRangeOf(const Arrangement& a, const CurrentField& field, DensityScale scale,
                            DensityQuantity quantity = DensityQuantity::Current);

// Where density j lies in the range, 0 (low) to 1 (high), clamped; 0 for
// anything not above low on a logarithmic scale, and for NaN.
double DensityPosition(const DensityRange& range, double j);

// The colour of the map at DensityPosition(range, j).
Colour DensityColour(const DensityRange& range, double j);

// Round numbers to mark on the bar, in the bar's unit (density · factor),
// ascending, between low · factor and high · factor: steps of 1, 2 or 5
// times a power of ten (about five of them) on a linear scale; powers of
// ten, and also 2 and 5 times them when the range spans at most two
// decades, on a logarithmic one. None for a factor that is not finite and
// positive.
std::vector<double> DensityTicks(const DensityRange& range, double factor);

}  // namespace karvento
