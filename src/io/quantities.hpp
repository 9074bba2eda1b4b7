// SPDX-License-Identifier: GPL-3.0-or-later
// Quantities written for people: a value with a unit prefix, so that its
// digits before the decimal point are one to three ("1.5 kΩ", "820 mΩ").
// Always "." as the decimal point, whatever the locale.
#pragma once

#include <string>

#include "model/material.hpp"

namespace karvento {

// `value` to `digits` significant digits (1 to 19, trailing zeros after the
// point left out) with the prefix from p to T before `unit`: "1.23457 kΩ".
// The digits are those of value itself (no division by the prefix's power).
// 0 is written "0 " + unit; a value that is not finite "–".
std::string WithPrefix(Extended value, int digits, const std::string& unit);

// The number with a decimal comma in place of each point, as German text
// writes it.
std::string DecimalComma(std::string text);

// A length in micrometres as it reads best: below 1000 µm in µm, from there
// in mm ("50 µm", "2.5 mm"), to 4 significant digits.
std::string LengthText(double micrometres);

}  // namespace karvento
