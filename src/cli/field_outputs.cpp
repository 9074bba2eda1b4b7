// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/field_outputs.hpp"

#include "analysis/sheet_scale.hpp"

#include <cmath>
#include <cstddef>

#include "model/format.hpp"

namespace karvento::cli {

namespace {

// Maps each operating quantity to the option that sets it. The return after the switch covers a
// value outside the enumerators.
const char* OperatingOption(OperatingQuantity q)
{
    switch (q) {
    case OperatingQuantity::CurrentMilliampere: return "--current";
    case OperatingQuantity::VoltageVolt: return "--voltage";
    case OperatingQuantity::PowerMilliwatt: return "--power";
    }
    return "--current";
}

// The same mapping as OperatingOption, here to the problem whose English text explains the
// refusal.
AnalysisProblem OperatingProblem(OperatingQuantity q)
{
    switch (q) {
    case OperatingQuantity::CurrentMilliampere: return AnalysisProblem::Current;
    case OperatingQuantity::VoltageVolt: return AnalysisProblem::Voltage;
    case OperatingQuantity::PowerMilliwatt: return AnalysisProblem::Power;
    }
    return AnalysisProblem::Current;
}

// Yields "OPTION: text", with the text taken from EnglishText of the problem.
std::string Refused(const char* option, AnalysisProblem problem) { return std::string(option) + ": " + EnglishText(problem); }

bool Contains(const Film& film, Material m)
{
    for (Material c : film.cells)
        if (c == m) return true;
    return false;
}

// Six significant digits, so for example 1234567 prints as "1.23457e+06" and 0.5 as "0.5".
std::string Number(double v) { return FormatC("%.6g", v); }

// power_share is indexed by the material's code, as DensityCsv does with kCellCharacters.
Extended Share(const CurrentField& field, Material m)
{
    return field.power_share[static_cast<std::size_t>(material_code(m))];
}

std::string HotSpotLine(const char* what, const std::optional<HotSpot>& spot, const char* unit)
{
    // A missing hot spot is reported as a line of its own rather than omitted.
    if (!spot) return std::string(what) + ": none, no current in the resistance material\n";
    return std::string(what) + ": " + Number(static_cast<double>(spot->value)) + " " + unit + " in cell (" +
           std::to_string(spot->column) + ", " + std::to_string(spot->row) + "), " +
           Number(static_cast<double>(spot->ratio_to_mean)) + " times the mean over the current-carrying film\n";
}

std::string AveragedLines(const PhysicalFigures& p, const std::optional<AveragedPeak>& peak)
{
    // Without averaged figures, the reason comes from the averaged peak when one exists and from a
    // null pointer otherwise.
    if (!p.averaged) {
        const std::string why = AveragedUnavailableText(peak ? &*peak : nullptr, Language::English);
        return "Averaged peak power density: none (" + why + ")\nAveraged peak current density: none\n";
    }
    const AveragedFigures& a = *p.averaged;
    const std::string square = AveragedSquareText(a, Number(a.peak_size_um), Language::English);
    return "Averaged peak power density: " + Number(a.power_density_w_per_mm2) + " W/mm^2 +- " +
           FormatC("%.2g", a.power_uncertainty) + " (" + square + ")\n" +
           "Averaged peak current density: " + Number(a.current_density_a_per_mm) + " A/mm +- " +
           FormatC("%.2g", a.current_uncertainty) + " (" + square + ")\n";
}

// Dereferences options.cell_size_um, so the options must carry a cell size. The limit is
// dereferenced only when p.within_limit is set.
std::string PhysicalLines(const PhysicalFigures& p, const std::optional<AveragedPeak>& peak, const FigureOptions& options)
{
    std::string text = "Cell size: " + Number(*options.cell_size_um) + " um\n";
    // The figures are in amperes and watts, so they are scaled by 1000 for the milliampere and
    // milliwatt units shown. For example 0.0025 A prints as "2.5 mA".
    text += "Operating point: " + Number(p.current_a * 1000.0) + " mA, " + Number(p.voltage_v) + " V, " +
            Number(p.power_w * 1000.0) + " mW\n";
    text += "Peak sheet current density at the painting's resolution: " + Number(p.peak_current_density_a_per_mm) +
            " A/mm (mean " + Number(p.mean_current_density_a_per_mm) + " A/mm over the current-carrying film)\n";
    text += "Peak power density at the painting's resolution: " + Number(p.peak_power_density_w_per_mm2) +
            " W/mm^2 (mean " + Number(p.mean_power_density_w_per_mm2) + " W/mm^2 over the current-carrying film)\n";
    text += AveragedLines(p, peak);
    if (p.within_limit)
        text += "Power density limit " + Number(*options.power_limit_w_per_mm2) + " W/mm^2: " +
                (*p.within_limit ? "pass" : "FAIL") + "\n";
    return text;
}

}  // namespace

// Checks every value range before any pairing rule. A bad value is therefore reported even when
// its partner option is missing too.
std::optional<std::string> CheckFigureOptions(const FigureOptions& o, bool cell_size_used)
{
    // 1. Each value in its range.
    if (o.cell_size_um && !(std::isfinite(*o.cell_size_um) && *o.cell_size_um > 0.0))
        return Refused("--cell-size", AnalysisProblem::CellSize);
    // Zero is refused along with negative and non-finite operating values. The option named is the
    // one the user typed.
    if (o.operating_point && !(std::isfinite(o.operating_point->value) && o.operating_point->value > 0.0))
        return Refused(OperatingOption(o.operating_point->quantity), OperatingProblem(o.operating_point->quantity));
    if (o.tcr1_ppm && !std::isfinite(*o.tcr1_ppm)) return Refused("--tcr1", AnalysisProblem::Tcr1);
    if (o.tcr2_ppm && !std::isfinite(*o.tcr2_ppm)) return Refused("--tcr2", AnalysisProblem::Tcr2);
    // Unlike the other values, a power limit of exactly 0 is accepted.
    if (o.power_limit_w_per_mm2 && !(std::isfinite(*o.power_limit_w_per_mm2) && *o.power_limit_w_per_mm2 >= 0.0))
        return Refused("--power-limit", AnalysisProblem::PowerLimit);
    if (o.peak_size_um && !(std::isfinite(*o.peak_size_um) && *o.peak_size_um > 0.0))
        return Refused("--peak-size", AnalysisProblem::PeakSize);

    // 2. Physical units need both a cell size and an operating point; the
    //    limit needs them to compare with.
    if (o.cell_size_um && !o.operating_point && !cell_size_used)
        return std::string("--cell-size needs an operating point: --current, --voltage or --power");
    if (o.operating_point && !o.cell_size_um)
        return std::string(OperatingOption(o.operating_point->quantity)) + " needs --cell-size";
    if (o.power_limit_w_per_mm2 && !o.Physical())
        return std::string("--power-limit needs --cell-size and an operating point (--current, --voltage or --power)");
    if (o.peak_size_um && !o.Physical())
        return std::string("--peak-size needs --cell-size and an operating point (--current, --voltage or --power)");
    return std::nullopt;
}

// Both coefficients given, or neither, always passes. A single coefficient passes only when the
// film has no cell of the other material.
std::optional<std::string> CheckTcrFor(const FigureOptions& o, const Film& film)
{
    if (o.tcr1_ppm && !o.tcr2_ppm && Contains(film, Material::Wid2))
        return std::string("--tcr2 is needed as well: the arrangement contains material 2");
    if (o.tcr2_ppm && !o.tcr1_ppm && Contains(film, Material::Wid1))
        return std::string("--tcr1 is needed as well: the arrangement contains material 1");
    return std::nullopt;
}

// Runs in order: the current field, its scaling to sheet1, the layout TCR if either coefficient
// was given, then the averaged peak and the physical units. Any failing step returns its problem
// and drops the figures computed so far.
AnalysisResult<FieldFigures> ComputeFieldFigures(const Film& film, std::span<const Extended> potential,
                                                 const FigureOptions& o, Extended sheet1, std::stop_token stop)
{
    AnalysisResult<CurrentField> field = ComputeCurrentField(film, potential);
    if (!field) return field.problem();
    FieldFigures figures{ScaledField(*field, sheet1), std::nullopt, std::nullopt, std::nullopt};
    if (o.tcr1_ppm || o.tcr2_ppm) {
        // A coefficient left out belongs to a material the film does not
        // contain (CheckTcrFor): its share is exactly 0.
        const AnalysisResult<double> tcr = LayoutTcr(figures.field, {o.tcr1_ppm.value_or(0.0), o.tcr2_ppm.value_or(0.0)});
        if (!tcr) return tcr.problem();
        figures.layout_tcr_ppm = *tcr;
    }
    if (o.Physical()) {
        const PhysicalInput input = PhysicalInputOf(o);
        // The averaged peak is stored first so that ToPhysicalUnits gets a pointer into figures.
        // AveragedPeakOf receives `stop` and may end its refinement early.
        figures.averaged = ScaledAveragedPeak(AveragedPeakOf(film, AveragedPeakOptionsFor(input), {}, stop), static_cast<double>(sheet1));
        const AnalysisResult<PhysicalFigures> physical = ToPhysicalUnits(figures.field, input, &*figures.averaged);
        if (!physical) return physical.problem();
        figures.physical = *physical;
    }
    return figures;
}

PhysicalInput PhysicalInputOf(const FigureOptions& o)
{
    // Dereferences the cell size and operating point unchecked, so Physical() must hold. A peak
    // size replaces PhysicalInput's default only when it was given.
    PhysicalInput input{*o.cell_size_um, *o.operating_point, o.power_limit_w_per_mm2};
    if (o.peak_size_um) input.peak_size_um = *o.peak_size_um;
    return input;
}

bool LimitFailed(const FieldFigures& figures)
{
    // True only when physical figures exist, a limit verdict was made and that verdict is a fail.
    return figures.physical && figures.physical->within_limit && !*figures.physical->within_limit;
}

std::string LimitFailureLine(const PhysicalFigures& p, double limit_w_per_mm2)
{
    // Prefers the averaged power density, since that is the value the limit is judged against when
    // it exists.
    const std::string value = p.averaged ? "the averaged peak power density " + Number(p.averaged->power_density_w_per_mm2) +
                                               " W/mm^2 (" + Text(MessageId::AveragedOverSquare, Language::English, {Number(p.averaged->peak_size_um)}) + ")"
                                         : "the peak power density " + Number(p.peak_power_density_w_per_mm2) +
                                               " W/mm^2 at the painting's resolution";
    return value + " exceeds the limit " + Number(limit_w_per_mm2) + " W/mm^2";
}

std::string FiguresReport(const FieldFigures& figures, const FigureOptions& options)
{
    const CurrentField& f = figures.field;
    std::string text =
        HotSpotLine("Hot spot of current density", f.peak_current, "A per cell width at 1 A") +
        HotSpotLine("Hot spot of power density", f.peak_power, "W per cell at 1 A");
    text += "Power share of material 1: " + Number(static_cast<double>(Share(f, Material::Wid1))) + "\n";
    text += "Power share of material 2: " + Number(static_cast<double>(Share(f, Material::Wid2))) + "\n";
    // Both electrodes are reported as one share, the sum of the positive and negative electrode
    // shares.
    text += "Power share of the electrodes: " +
            Number(static_cast<double>(Share(f, Material::Plus) + Share(f, Material::Minus))) + "\n";
    text += "Power share of the insulator: " + Number(static_cast<double>(Share(f, Material::Iso))) + "\n";
    if (figures.layout_tcr_ppm) text += "Layout TCR: " + Number(*figures.layout_tcr_ppm) + " ppm/K\n";
    if (figures.physical) text += PhysicalLines(*figures.physical, figures.averaged, options);
    return text;
}

std::string DensityCsv(const Film& film, const CurrentField& field)
{
    std::string csv = "x,y,material,jx,jy,j,power\n";
    // Rows run from y = 0 upward and each row from x = 0, giving one line per cell: columns × rows
    // lines after the header.
    for (int y = 0; y < film.rows; ++y) {
        for (int x = 0; x < film.columns; ++x) {
            const CellFlow& c = field.at(x, y);
            // "%.18Lg" prints the long-double components with up to 18 significant digits.
            csv += std::to_string(x) + ',' + std::to_string(y) + ',' +
                   kCellCharacters[material_code(film.at(x, y))] + ',' + FormatC("%.18Lg", c.jx) + ',' +
                   FormatC("%.18Lg", c.jy) + ',' + FormatC("%.18Lg", c.j) + ',' + FormatC("%.18Lg", c.power) + '\n';
        }
    }
    return csv;
}

}  // namespace karvento::cli
