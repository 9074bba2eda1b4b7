// SPDX-License-Identifier: GPL-3.0-or-later
// The "Erwärmung" tab of the analysis window, free of widgets: what the
// user typed read into the inputs of the heat analysis (a German hint for
// each field that cannot be used), and the German texts of its results.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "analysis/heat.hpp"
#include "analysis/heater.hpp"

namespace karvento {

// The input fields, in the order of the tab.
// The substrate's size ("25.4x25.4" in mm, empty for the default, or
// "Zeichenfläche"), the drawing's place on it ("X; Y" in mm, empty: centred),
// the mounting's adhesive and terminations and the limit temperature come
// after the fields the tab had first.
enum class HeatField {
    Conductivity, Thickness, HeatTransfer, Ambient, Reference, Tcr1, Tcr2, Drive, SweepTo, SweepPoints,
    SubstrateSize, SubstrateOffset, AdhesiveThickness, AdhesiveConductivity, TerminationResistance, TemperatureLimit,
};
inline constexpr int kHeatFieldCount = 16;

// What the size field holds for the drawing area as the substrate.
inline constexpr const char* kDrawingAreaText = "Zeichenfläche";

struct HeatPanelInput {
    // As typed (a decimal comma reads like a point); an empty TCR counts as 0.
    std::array<std::string, kHeatFieldCount> text;
    OperatingQuantity quantity = OperatingQuantity::PowerMilliwatt;
    Mounting mounting = Mounting::Air;
    double cell_size_um = 100;  // the document's
};

struct HeatPanelRead {
    std::optional<HeatInput> input;     // all of the substrate and the TCRs usable
    std::optional<OperatingPoint> drive;
    std::optional<double> sweep_to_mw;  // the sweep runs from 0 to this many mW …
    int sweep_points = 0;               // … at this many powers (0: not usable)
    std::array<std::string, kHeatFieldCount> hints;  // empty where the input is fine
};

HeatPanelRead ReadHeatPanel(const HeatPanelInput& in);

// The figures of a steady state, or the runaway with the largest stable
// drive: R kalt / warm, the drive, T_max with its cell, T_mittel and U of
// the film and (with a zone) of the heated zone, the coupled passes.
std::string HeatFiguresText(const HeatResult& result, double r_cold_ohm, OperatingPoint drive, double ambient_c,
                            const std::optional<TemperatureFigures>& film, const std::optional<TemperatureFigures>& zone);

// The substrate as solved: its size, the drawing's place, the mounting.
std::string SubstrateText(const HeatInput& input, const SubstrateLayout& layout);

// Whether the figures are to be shown as a warning: the film hotter than
// its limit, or destroyed.
bool HeatAlarm(const HeatResult& result);

// What the uniformity search found: the widths before and after, the bridges
// moved, U and R before and after; or why it found nothing.
std::string UniformityText(const UniformityResult& result);

// The end of a power sweep: how many powers, and the runaway above the last.
std::string PowerSweepText(const HeatSweep& sweep, int powers);

}  // namespace karvento
