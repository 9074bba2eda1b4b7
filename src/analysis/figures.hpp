// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for a designer from a current field: the layout's temperature
// coefficient, and the flow in physical units at an operating point.
#pragma once

#include <optional>
#include <string>

#include "analysis/analysis_result.hpp"
#include "analysis/averaged_peak.hpp"
#include "analysis/field.hpp"
#include "model/messages.hpp"

namespace karvento {

// Temperature coefficients of the two resistance materials, ppm/K.
struct MaterialTcr {
    double wid1 = 0;
    double wid2 = 0;
};

// The layout's temperature coefficient in ppm/K:
//   (share_Wid1·TCR_1 + share_Wid2·TCR_2) / (share_Wid1 + share_Wid2).
// The electrodes stand for ideal conductors and the insulator for an ideal
// insulator; their shares (about 1e-9 in the exact model, from its 1 nOhm and
// 1 GOhm stand-ins) are not film, so the division hands their power to the
// film in proportion. Refuses a TCR that is not finite (Tcr1, Tcr2) and a
// layout whose power is mostly dissipated outside the film, where no
// resistive path joins the electrodes (NoResistivePath).
AnalysisResult<double> LayoutTcr(const CurrentField& field, MaterialTcr tcr);

// The operating point: what the user fixes, in the unit named.
enum class OperatingQuantity { CurrentMilliampere, VoltageVolt, PowerMilliwatt };

struct OperatingPoint {
    OperatingQuantity quantity = OperatingQuantity::CurrentMilliampere;
    double value = 0;
};

// The unit an operating value is given in: "mA", "V" or "mW".
const char* OperatingUnit(OperatingQuantity q);

struct PhysicalInput {
    double cell_size_um = 0;  // side of a (square) cell, micrometres
    OperatingPoint operating_point;
    std::optional<double> power_density_limit_w_per_mm2;  // none: no pass/fail
    double peak_size_um = 25;  // side of the square the hot spot is averaged over, micrometres
};

// The averaged peak (analysis/averaged_peak.hpp) for these inputs: the
// square's side in cells.
AveragedPeakOptions AveragedPeakOptionsFor(const PhysicalInput& input);

// The hot spot averaged over a square of the peak size, at the operating
// point, with the change between the last two levels as its uncertainty.
struct AveragedFigures {
    double peak_size_um = 0;
    double power_density_w_per_mm2 = 0, power_uncertainty = 0;
    double current_density_a_per_mm = 0, current_uncertainty = 0;
    bool settled = false;  // changed by less than the tolerance (else the refinement stopped first)
};

// The words naming the square a value is averaged over ("over a 25 um
// square"), with why the value is not settled when it is not; `size` is the
// side as the caller writes numbers.
std::string AveragedSquareText(const AveragedFigures& a, const std::string& size, Language language);

// Why there is no averaged value: `peak` as computed (or nothing when it was
// not).
std::string AveragedUnavailableText(const AveragedPeak* peak, Language language);

struct PhysicalFigures {
    // Resistance (the field's total power at 1 A) and the operating point.
    double resistance_ohm = 0;
    double current_a = 0;
    double voltage_v = 0;
    double power_w = 0;

    // Factors for any cell: sheet current density in A/mm = CellFlow::j (or
    // jx, jy) · current_density_per_unit; power density in W/mm² =
    // CellFlow::power · power_density_per_unit.
    double current_density_per_unit = 0;  // I / a, A/mm per (A per cell width at 1 A)
    double power_density_per_unit = 0;    // I² / a², (W/mm²) per (W at 1 A)

    // In the hottest cells at the painting's resolution and averaged over
    // the current-carrying film; 0 when no such cell carries current.
    double peak_current_density_a_per_mm = 0;
    double mean_current_density_a_per_mm = 0;
    double peak_power_density_w_per_mm2 = 0;
    double mean_power_density_w_per_mm2 = 0;

    // The hot spot averaged over a square of the peak size, when it was
    // computed and has a value.
    std::optional<AveragedFigures> averaged;

    // The averaged peak power density ≤ limit (the cell's when there is no
    // averaged value); absent without a limit.
    std::optional<bool> within_limit;
};

// Refuses a cell size, operating value, limit or peak size out of range
// (CellSize, Current, Voltage, Power, PowerLimit, PeakSize), a field without
// current (NoCurrent), and inputs whose figures are too large for a double
// (OutOfRange). `averaged` is the averaged peak of the same film for
// AveragedPeakOptionsFor(input), or nothing.
AnalysisResult<PhysicalFigures> ToPhysicalUnits(const CurrentField& field, const PhysicalInput& input,
                                                const AveragedPeak* averaged = nullptr);

}  // namespace karvento
