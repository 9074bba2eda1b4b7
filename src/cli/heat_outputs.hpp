// SPDX-License-Identifier: GPL-3.0-or-later
// The self-heating run of karvento-cli heat: the coupled steady state at
// the drive and the power sweep on the analysis solver, run after the exact
// calculation; its lines after the first, its part of the JSON, and its
// files (the temperature of every cell, the sweep).
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "analysis/heat.hpp"
#include "cli/heat_arguments.hpp"
#include "cli/json_output.hpp"

namespace karvento::cli {

struct HeatRun {
    HeatRequest request;
    // Asks the coupled solve to stop (it then ends as Cancelled).
    std::stop_token stop;
    // What came out.
    double r_cold_ohm = 0;
    HeatResult result;
    std::optional<TemperatureFigures> film;  // with a steady state
    std::optional<TemperatureFigures> zone;  // with a steady state and --zone
    std::optional<HeatSweep> sweep;
    SubstrateLayout layout;  // the substrate as solved

    bool runaway() const { return result.outcome == HeatOutcome::Runaway; }
};

// Why the run cannot be done: the exit code (2 for an input out of range, 1
// for a film the analysis solver refuses) and one English line.
struct HeatRefused {
    int exit_code = 0;
    std::string reason;
};

// Runs what `run.request` asks for on the film (at the pastes' sheet
// resistances): the steady state at the drive and the sweep.
std::optional<HeatRefused> RunHeat(const Film& film, HeatRun& run);

// The lines after the first: the inputs, R cold and hot, the drive, T_max
// and its cell, T_mean and U of the film (and of the zone), the coupled
// passes; with runaway the runaway line with the largest stable drive
// instead of everything hot; the sweep's end.
std::string HeatReport(const HeatRun& run);

// The one line of a runaway, as in the report (contains "runaway").
std::string RunawayLine(const HeatRun& run);

// The line of a film hotter than its limit ("T max … exceeds the limit …")
// or one that would be destroyed ("not physical: …"); nothing otherwise.
std::optional<std::string> HeatLimitLine(const HeatRun& run);

// "substrate 25.4 x 25.4 mm, the drawing at 11.2, 11.9 mm; mounting air"
std::string SubstrateLine(const HeatInput& input, const SubstrateLayout& layout);

// "r_cold_ohm", "r_hot_ohm", "t_max_c", "t_max_cell", "t_mean_c",
// "uniformity", "iterations", "power_w", … into `json` (none of the hot
// figures with runaway).
void AddHeat(Json& json, const HeatRun& run);

// Header "x,y,material,t_c,q_w_per_mm2" and one line per cell, row by row
// from the bottom, each row from the left: the temperature in °C and the
// power density of the film in W/mm² (0 outside it).
std::string TemperatureCsv(const Film& film, const HeatState& state, double cell_size_um);

// Header "p_mw,i_ma,v_v,r_ohm,t_max_c,u" and one line per power.
std::string PowerSweepCsv(const HeatSweep& sweep);

}  // namespace karvento::cli
