// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/figure_arguments.hpp"

#include "cli/unit_option.hpp"

#include <optional>
#include <string>

namespace karvento::cli {

// Without figures_flag there is no --figures flag and `figures` stays true, so hot spots and
// shares are always reported. With it, they appear only when --figures is given.
void FigureArguments::Add(CLI::App& app, bool figures_flag)
{
    const std::string group = "Current flow (after a successful calculation)";
    // Must come before add_flag, which binds `figures` and leaves this value as its default.
    figures = !figures_flag;
    if (figures_flag)
        app.add_flag("--figures", figures,
                     "add the hot spots (largest current density and largest power: value at 1 A, ratio to the mean "
                     "over the current-carrying film, cell) and each material's share of the power to the report")
            ->group(group);
    // The option pointers are kept so that Options() can tell a given value from a field's default
    // through count().
    cell_size_option = app.add_option("--cell-size", cell_size,
                                      "side of a cell in micrometres; with an operating point the report adds "
                                      "the operating point, current and power densities (A/mm, W/mm^2)")
                           ->type_name("UM")
                           ->transform(InUnit(units::kMicrometre))
                           ->group(group);
    peak_size_option = app.add_option("--peak-size", peak_size,
                                      "side of the square in micrometres over which the hot spot's power and current "
                                      "densities are averaged on the drawn shape (default 25, a laser spot); the "
                                      "power density limit is checked against that mean")
                           ->type_name("UM")
                           ->transform(InUnit(units::kMicrometre))
                           ->group(group);
    // The three operating-point options go into the same group as the others.
    AddOperatingPoint(app, group);
    // The text passed as `effect` is appended to the --tcr1 help only.
    AddTcr(app, group, "; adds the layout's temperature coefficient to the report");
    // The limit is converted by InUnit with watts per square millimetre as its unit.
    // CheckFigureOptions refuses it without a cell size and an operating point.
    limit_option = app.add_option("--power-limit", limit,
                                  "power density limit in W/mm^2: the report says pass or FAIL for the hot spot's "
                                  "power density averaged over a square of --peak-size (needs --cell-size and an "
                                  "operating point); FAIL exits with code 4")
                       ->type_name("W_PER_MM2")
                       ->transform(InUnit(units::kWattPerMmSquared))
                       ->group(group);
}

void FigureArguments::AddOperatingPoint(CLI::App& app, const std::string& group)
{
    current_option = app.add_option("--current", current, "operating point: the current in milliamperes")
                         ->type_name("MA")
                         ->transform(InUnit(units::kMilliampere))
                         ->group(group);
    voltage_option = app.add_option("--voltage", voltage, "operating point: the voltage in volts")
                         ->type_name("V")
                         ->transform(InUnit(units::kVolt))
                         ->group(group);
    power_option = app.add_option("--power", power, "operating point: the total power in milliwatts")
                       ->type_name("MW")
                       ->transform(InUnit(units::kMilliwatt))
                       ->group(group);
    // CLI11 rejects any two of --current, --voltage and --power together, so Options() sets
    // operating_point from at most one of them.
    current_option->excludes(voltage_option)->excludes(power_option);
    voltage_option->excludes(power_option);
}

// Also usable on its own. Any option pointer whose Add method is never called stays null, and
// Options() then treats that option as absent.
void FigureArguments::AddTcr(CLI::App& app, const std::string& group, const std::string& effect)
{
    tcr1_option = app.add_option("--tcr1", tcr1, "temperature coefficient of material 1 in ppm/K" + effect)
                      ->type_name("PPM")
                      ->transform(InUnit(units::kPpmPerKelvin))
                      ->group(group);
    tcr2_option = app.add_option("--tcr2", tcr2,
                                 "temperature coefficient of material 2 in ppm/K (either may be left out when "
                                 "the arrangement does not contain that material)")
                      ->type_name("PPM")
                      ->transform(InUnit(units::kPpmPerKelvin))
                      ->group(group);
}

FigureOptions FigureArguments::Options() const
{
    FigureOptions o;
    // Yields the value only if the option exists and appeared on the command line. A default
    // sitting in the field is never reported as given.
    const auto given = [](const CLI::Option* option, double value) {
        return option != nullptr && option->count() > 0 ? std::optional<double>(value) : std::nullopt;
    };
    const auto is_given = [](const CLI::Option* option) { return option != nullptr && option->count() > 0; };
    o.figures = figures;
    o.cell_size_um = given(cell_size_option, cell_size);
    // Only one of these three can fire, because of the excludes set in AddOperatingPoint.
    if (is_given(current_option)) o.operating_point = OperatingPoint{OperatingQuantity::CurrentMilliampere, current};
    if (is_given(voltage_option)) o.operating_point = OperatingPoint{OperatingQuantity::VoltageVolt, voltage};
    if (is_given(power_option)) o.operating_point = OperatingPoint{OperatingQuantity::PowerMilliwatt, power};
    o.tcr1_ppm = given(tcr1_option, tcr1);
    o.tcr2_ppm = given(tcr2_option, tcr2);
    o.power_limit_w_per_mm2 = given(limit_option, limit);
    o.peak_size_um = given(peak_size_option, peak_size);
    return o;
}

// Help text for the current-flow group. It describes the averaging square, the 1 % refinement rule
// and exit code 4 on FAIL, so it must change with FiguresReport and the analyses.
const char* const kFiguresFooter =
    "Current flow: each option of that group adds its lines to the report after the usual ones (the first line "
    "stays R). With 1 A into the positive electrode, a cell's current density |J| is the current crossing it "
    "per cell width (A per cell width) and its power is in W; the total power equals R. The hot spot is the cell of "
    "the largest power density; each hot spot's ratio is to the mean over the current-carrying film (the "
    "resistance material on a path between two different conductors that passes through no conductor). A material's share of the power is also the relative "
    "sensitivity of R to its sheet resistance. With --cell-size and an operating point the densities follow in "
    "A/mm and W/mm^2: those of the hottest cells, which depend on how finely the shape is painted (at an inner "
    "corner or a cut tip they grow without bound as the cells get smaller), and the hot spot averaged over a "
    "square of --peak-size on the drawn shape: the largest, over squares with a corner on a grid corner and the "
    "centre in current-carrying film, of the power (or |J|) of the current-carrying film in the square over that "
    "film's area, every cell split into k x k until it changes by less than 1 % between levels (that change is "
    "its +- figure). --power-limit judges the averaged power density. "
    "--density writes every cell as CSV; --png --view density colours the resistance material by |J| (or by "
    "the power density with --quantity power), outlines the hot spot and puts a colour bar to the right of "
    "the drawing area (numbers in A per cell width or W per cell at 1 A, or in A/mm or W/mm^2 with --cell-size "
    "and an operating point).";

}  // namespace karvento::cli
