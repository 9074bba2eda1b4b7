// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures.hpp"

#include <cmath>
#include <cstddef>

namespace karvento {

namespace {

// Looks a material's power share up by its material_code; when the field's total power is
// positive, the shares of all materials sum to 1.
Extended Share(const CurrentField& field, Material m)
{
    return field.power_share[static_cast<std::size_t>(material_code(m))];
}

// NaN and both infinities fail isfinite, so only finite values strictly above zero pass; zero is
// refused too.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

AnalysisProblem OperatingProblem(OperatingQuantity q)
{
    switch (q) {
    case OperatingQuantity::CurrentMilliampere:
        return AnalysisProblem::Current;
    case OperatingQuantity::VoltageVolt:
        return AnalysisProblem::Voltage;
    case OperatingQuantity::PowerMilliwatt:
        return AnalysisProblem::Power;
    }
    // Reached only for a value outside the three enumerators, which is then reported like a bad
    // current.
    return AnalysisProblem::Current;
}

// The current in A that the operating point drives through resistance r.
Extended OperatingCurrent(OperatingPoint op, Extended r)
{
    const Extended v = op.value;
    switch (op.quantity) {
    case OperatingQuantity::CurrentMilliampere:
        return v / 1000.0L;
    case OperatingQuantity::VoltageVolt:
        return v / r;
    case OperatingQuantity::PowerMilliwatt:
        return std::sqrt(v / 1000.0L / r);
    }
    return 0.0L;
}

}  // namespace

AnalysisResult<double> LayoutTcr(const CurrentField& field, MaterialTcr tcr)
{
    if (!std::isfinite(tcr.wid1)) return AnalysisProblem::Tcr1;
    if (!std::isfinite(tcr.wid2)) return AnalysisProblem::Tcr2;
    const Extended s1 = Share(field, Material::Wid1), s2 = Share(field, Material::Wid2);
    // With a resistive path between the electrodes the film takes all but
    // about 1e-9 of the power; without one the insulator takes all but as
    // little. One half separates the two cases with room to spare.
    if (!(s1 + s2 > 0.5L)) return AnalysisProblem::NoResistivePath;
    // Power-weighted mean of the two TCRs, e.g. s1 = 0.6, s2 = 0.39, TCR 100 and −50 ppm/K give
    // (60 − 19.5) / 0.99 ≈ 40.9 ppm/K.
    return static_cast<double>((s1 * tcr.wid1 + s2 * tcr.wid2) / (s1 + s2));
}

AveragedPeakOptions AveragedPeakOptionsFor(const PhysicalInput& input)
{
    AveragedPeakOptions options;
    // Side of the averaging square in cells, e.g. a 25 um peak size over 5 um cells gives 5.
    options.side_cells = input.peak_size_um / input.cell_size_um;
    return options;
}

std::string AveragedSquareText(const AveragedFigures& a, const std::string& size, Language language)
{
    std::string text = Text(MessageId::AveragedOverSquare, language, {size});
    // The unsettled reason follows the size phrase after a semicolon.
    if (!a.settled) text += "; " + std::string(PlainText(MessageId::AveragedNotSettled, language));
    return text;
}

std::string AveragedUnavailableText(const AveragedPeak* peak, Language language)
{
    // Checked in order: the memory budget, then a corner contact that names its contact in the
    // path, otherwise the generic message.
    if (peak && peak->end == AveragedPeakEnd::MemoryBudget) return PlainText(MessageId::AveragedMemoryBudget, language);
    if (peak && peak->end == AveragedPeakEnd::CornerContact && peak->shape.contact_in_path)
        return ContactInPathText(*peak->shape.contact_in_path, language);
    return PlainText(MessageId::AveragedNoSecondLevel, language);
}

AnalysisResult<PhysicalFigures> ToPhysicalUnits(const CurrentField& field, const PhysicalInput& input,
                                                const AveragedPeak* averaged)
{
    // 1. Inputs.
    if (!Positive(input.cell_size_um)) return AnalysisProblem::CellSize;
    if (!Positive(input.peak_size_um)) return AnalysisProblem::PeakSize;
    if (!Positive(input.operating_point.value)) return OperatingProblem(input.operating_point.quantity);
    const std::optional<double> limit = input.power_density_limit_w_per_mm2;
    if (limit && !(std::isfinite(*limit) && *limit >= 0.0)) return AnalysisProblem::PowerLimit;
    // Total power at 1 A is the resistance in ohm; a field without current is refused before any
    // division by it.
    const Extended r = field.total_power;
    if (!(std::isfinite(r) && r > 0.0L)) return AnalysisProblem::NoCurrent;

    // 2. Operating current and cell side a in mm; the field scales with I,
    //    its powers with I², densities per width with 1/a, per area with 1/a².
    const Extended current = OperatingCurrent(input.operating_point, r);
    const Extended a = input.cell_size_um / 1000.0L;
    const Extended per_width = current / a;
    // Example: a 10 um cell gives a = 0.01 mm; at 0.05 A, per_width is 5 A/mm and per_area 0.0025
    // / 0.0001 = 25 W/mm².
    const Extended per_area = current * current / (a * a);
    // An absent hot spot contributes 0, so its peak densities come out as 0.
    const Extended peak_j = field.peak_current ? field.peak_current->value : 0.0L;
    const Extended peak_p = field.peak_power ? field.peak_power->value : 0.0L;

    // 3. The figures, each of which must fit a double.
    PhysicalFigures f;
    bool fits = true;
    // Every figure is written even after one overflows to infinity; fits latches false and the
    // whole result is refused once all are written.
    const auto put = [&fits](double& out, Extended v) {
        out = static_cast<double>(v);
        fits = fits && std::isfinite(out);
    };
    put(f.resistance_ohm, r);
    put(f.current_a, current);
    put(f.voltage_v, current * r);
    put(f.power_w, current * current * r);
    put(f.current_density_per_unit, per_width);
    put(f.power_density_per_unit, per_area);
    put(f.peak_current_density_a_per_mm, peak_j * per_width);
    put(f.mean_current_density_a_per_mm, field.mean_carrying_j * per_width);
    put(f.peak_power_density_w_per_mm2, peak_p * per_area);
    put(f.mean_power_density_w_per_mm2, field.mean_carrying_power * per_area);
    if (averaged && averaged->available()) {
        AveragedFigures& a = f.averaged.emplace();
        a.peak_size_um = input.peak_size_um;
        put(a.power_density_w_per_mm2, averaged->power * per_area);
        put(a.power_uncertainty, averaged->power_change * per_area);
        put(a.current_density_a_per_mm, averaged->current * per_width);
        put(a.current_uncertainty, averaged->current_change * per_width);
        // Anything but convergence, such as a stop on the refinement limit, leaves the value
        // marked unsettled.
        a.settled = averaged->end == AveragedPeakEnd::Converged;
    }
    if (!fits) return AnalysisProblem::OutOfRange;
    if (limit)
        f.within_limit = (f.averaged ? f.averaged->power_density_w_per_mm2 : f.peak_power_density_w_per_mm2) <= *limit;
    return f;
}

const char* OperatingUnit(OperatingQuantity q)
{
    switch (q) {
    case OperatingQuantity::CurrentMilliampere: return "mA";
    case OperatingQuantity::VoltageVolt: return "V";
    case OperatingQuantity::PowerMilliwatt: return "mW";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

}  // namespace karvento
