// SPDX-License-Identifier: GPL-3.0-or-later
// The figures part of the analysis window, free of widgets: from the
// current field of the last calculation and what the user typed into the
// fields, the German text of the figures and a hint for each field whose
// input cannot be used.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/si_number.hpp"
#include "analysis/field.hpp"
#include "analysis/figures.hpp"

namespace karvento {

// The input fields (the window shows the peak size under the cell size).
enum class FieldInput { CellSize, OperatingValue, Tcr1, Tcr2, PowerLimit, PeakSize };
inline constexpr int kFieldInputCount = 6;

struct FieldPanelInput {
    // As typed; a decimal comma is read like a point. An empty TCR counts as
    // 0, an empty limit as no limit, an empty peak size as 25 µm, an empty
    // cell size or operating value as not given (then no physical figures).
    std::array<std::string, kFieldInputCount> text;
    OperatingQuantity quantity = OperatingQuantity::CurrentMilliampere;
};

struct FieldPanelView {
    std::string figures;                                // lines separated by '\n'
    std::array<std::string, kFieldInputCount> hints;   // empty where the input is fine
};

// The hot spot averaged over a square of the peak size is computed apart,
// since it refines the film: what is known of it for the inputs as they are.
struct FieldPanelAveraged {
    bool running = false;                // being computed
    const AveragedPeak* peak = nullptr;  // computed, for the pastes (ScaledAveragedPeak)
};

// A number as typed in the program's fields: optional blanks around it, a
// point or a comma as the decimal separator, no thousands separators; then
// an SI prefix and/or the field's unit where it has one ("10k", "10 kΩ",
// "250 mW", "0,1 mm"). A plain number is in the unit the field names.
std::optional<double> ParseFieldNumber(const std::string& text, const UnitSpelling& unit = units::kPlain);

// The unit of the operating point's value and of each field.
const UnitSpelling& OperatingSpelling(OperatingQuantity q);
const UnitSpelling& FieldUnit(FieldInput f, OperatingQuantity q);

// What the averaged peak is to be computed with: when there is a field and
// the figures in physical units can be shown; nothing otherwise.
std::optional<AveragedPeakOptions> AveragedPeakRequest(const CurrentField* field, const FieldPanelInput& input);

// `field` is the current field of a valid result, or nothing; `averaged`
// belongs to AveragedPeakRequest(field, input). The pass/fail against the
// limit is on the averaged peak; on the cell's value only where the
// averaged peak has no value, and it waits while the peak is computed.
FieldPanelView ComputeFieldPanel(const CurrentField* field, const FieldPanelInput& input,
                                 const FieldPanelAveraged& averaged = {});

}  // namespace karvento
