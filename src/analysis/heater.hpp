// SPDX-License-Identifier: GPL-3.0-or-later
// Heater design. A heater is judged over its heated zone by the uniformity
// U = (T_max − T_min)/(T_mean − T_amb) of its temperature there. For a
// meander of parallel legs, leg widths that lower U at the same R: where
// the substrate runs cool (the outer legs) a narrower leg dissipates more
// per area, where it runs hot a wider one less.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "analysis/heat.hpp"

namespace karvento {

// A leg: the rectangle of cells first..last across the legs (rows, or
// columns for legs that run up), from..to along it.
struct MeanderLeg {
    int first = 0, last = 0;
    int from = 0, to = 0;
    Material material = Material::Wid1;

    int width() const { return last - first + 1; }
    friend bool operator==(const MeanderLeg&, const MeanderLeg&) = default;
};

// What joins leg k to leg k + 1: the cells from..to along the legs, across
// every cell between the two legs, at the near end of the legs (left, or
// bottom for legs that run up) or at the far end.
struct MeanderBridge {
    int from = 0, to = 0;
    Material material = Material::Wid1;
    bool far_end = false;
    friend bool operator==(const MeanderBridge&, const MeanderBridge&) = default;
};

// All resistive film of an arrangement as parallel legs, bottom to top (or
// left to right), leg k and k + 1 joined by bridges[k] at alternate ends.
struct Meander {
    bool vertical = false;  // the legs run up
    std::vector<MeanderLeg> legs;
    std::vector<MeanderBridge> bridges;

    std::vector<int> widths() const;
    friend bool operator==(const Meander&, const Meander&) = default;
};

// The meander that all resistive cells of the film form: at least two legs,
// each a rectangle of one material at least three cells long, joined in
// turn by rectangular bridges at alternate ends, the cells between two legs
// empty but for their bridge. Legs running across are tried first, then
// legs running up. Nothing when the film is not such a meander.
std::optional<Meander> FindMeander(const Film& film);

// A meander drawn anew: each leg's width, and how far each bridge moves
// along the legs towards their middle (shortening both legs it joins by as
// many cells; negative: away, lengthening them).
struct LegLayout {
    std::vector<int> widths;
    std::vector<int> bridge_shifts;
    friend bool operator==(const LegLayout&, const LegLayout&) = default;
};

// The meander as found: its widths, no bridge moved.
LegLayout LayoutOf(const Meander& meander);

// The film with leg k `widths[k]` cells wide, each leg around its middle
// (an extra cell goes to the far side: up, or right), the bridges moved as
// the layout says and spanning the new gaps, the legs' ends following their
// bridges, everything else as it was. Nothing when a leg would leave the
// grid, touch its neighbour (a gap needs a cell), get shorter than three
// cells or cover an electrode.
std::optional<Film> Redrawn(const Film& film, const Meander& meander, const LegLayout& layout);

// The bounding rectangle of the resistive cells (a default heated zone);
// nothing without any.
std::optional<CellRect> FilmBounds(const Film& film);

struct UniformityStep {
    int round = 0;
    LegLayout layout;
    double uniformity = 0;  // over the zone
    double r_cold_ohm = 0;
};

enum class UniformityOutcome {
    Improved,       // suggestion holds better widths
    NotMeander,     // the film is not a meander of parallel legs
    NoImprovement,  // no widths within the R band make U lower
    Runaway,        // the heater has no stable steady state at the drive
    Cancelled,
    Refused,        // the inputs or the film: see refusal
};

struct UniformityResult {
    UniformityOutcome outcome = UniformityOutcome::NoImprovement;
    std::optional<HeatRefusal> refusal;
    std::optional<Meander> meander;     // as found
    LegLayout before;
    LegLayout after;
    std::optional<Film> film;           // the suggested film (Improved)
    double r_cold_before_ohm = 0;
    double r_cold_after_ohm = 0;
    TemperatureFigures zone_before;
    TemperatureFigures zone_after;
};

// How far R (cold) may move: ±1 %.
inline constexpr double kUniformityResistanceBand = 0.01;

using UniformityProgress = std::function<void(const UniformityStep&)>;

// A search over the leg widths, each changed by whole cells, with R held
// within ±1 % by the leg lengths (bridges moved inwards, never beyond the
// drawn ends) or the other legs' widths. Every round
// 1. solves the heater as it stands (the coupled steady state at the drive)
//    and splits its heat into a part per leg and one per leg end, with the
//    rise each causes over the zone;
// 2. descends on the estimate this gives: at the same current a cell's heat
//    depends only on the current density through it, so a leg's heat per
//    length scales with 1/width and moving a bridge takes its legs' end
//    cells away; a leg's share of the power is its share of R. Each step
//    takes a leg (or a leg and its mirror image) a cell wider or narrower,
//    brings R back within half the band a step at a time (another leg's
//    width or a bridge, whichever costs the least U), and keeps the best
//    while the estimated U falls;
// 3. solves the end of the descent in full (else the layout halfway, else
//    the first step) and keeps the first that lowers U with R (cold) within
//    ±1 % of the original;
// until no round does. Each kept round is reported.
UniformityResult ImproveUniformity(const Film& film, const HeatInput& input, OperatingPoint drive, CellRect zone,
                                   const UniformityProgress& progress = {}, std::stop_token stop = {});

}  // namespace karvento
