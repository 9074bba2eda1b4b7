// SPDX-License-Identifier: GPL-3.0-or-later
// The figures part of the analysis window, free of widgets: from the
// current field of the last calculation and what the user typed into the
// fields, the German text of the figures and a hint for each field whose
// input cannot be used.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "analysis/field.hpp"
#include "analysis/figures.hpp"

namespace karvento {

// The input fields, in the order of the window.
enum class FieldInput { CellSize, OperatingValue, Tcr1, Tcr2, PowerLimit };
inline constexpr int kFieldInputCount = 5;

struct FieldPanelInput {
    // As typed; a decimal comma is read like a point. An empty TCR counts as
    // 0, an empty limit as no limit, an empty cell size or operating value
    // as not given (then no physical figures).
    std::array<std::string, kFieldInputCount> text;
    OperatingQuantity quantity = OperatingQuantity::CurrentMilliampere;
};

struct FieldPanelView {
    std::string figures;                                // lines separated by '\n'
    std::array<std::string, kFieldInputCount> hints;   // empty where the input is fine
};

// A number as typed in the program's fields: optional blanks around it, a
// point or a comma as the decimal separator, no thousands separators.
std::optional<double> ParseFieldNumber(const std::string& text);

// `field` is the current field of a valid result, or nothing.
FieldPanelView ComputeFieldPanel(const CurrentField* field, const FieldPanelInput& input);

}  // namespace karvento
