// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as a designer writes them: "100", "4k7", "10k", "2.5M", "2,5 MΩ/□",
// "0.25", "1e3". Read into Extended with one rounding, written back in the
// shortest spelling that reads as the same value.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/material.hpp"

namespace karvento {

// A number that is not negative: digits with an optional decimal point or
// comma ("2.5", "2,5"), then an optional exponent ("1e3", "2.5E-3"). With
// `prefixes`, an SI prefix (p n u µ m k K M G T) may follow the number
// ("10k", "2.5 M") or stand in place of its decimal mark ("4k7" is 4.7k),
// and then no exponent. Blanks around the number are allowed. The decimal
// value is rounded once to Extended. Nothing when the text is no such number
// or its value overflows.
std::optional<Extended> ParseDecimal(std::string_view text, bool prefixes);

// A sheet resistance in ohm per square as typed: a number with an optional
// SI prefix, then optionally the unit ("Ω", "Ohm", each optionally followed
// by "/□" or "/sq").
std::optional<Extended> ParseSheetResistance(std::string_view text);

// A length in micrometres: a number without prefix, then optionally "µm" or "um".
std::optional<Extended> ParseMicrometres(std::string_view text);

// The shortest spelling of v (finite, > 0) that reads back as exactly v:
// from 0.001 to below 1000 as a decimal number ("0.25", "100"); from 1000
// on with k, M, G or T, and below 0.001 with m, u, n or p, in place of the
// decimal mark ("4k7", "10k", "2M5", "470u"). `mark` is the decimal mark
// of the plain numbers: '.' in files, ',' in the German window.
std::string FormatSiNumber(Extended v, char mark = '.');

// Likewise with the prefix as a word before the unit: "4.7 kOhm", "100 Ohm",
// "0.25 Ohm", "470 µOhm"; reads back as exactly v with the unit stripped.
std::string FormatSiQuantity(Extended v, std::string_view unit, char mark = '.');

// The shortest plain decimal number (no exponent, no prefix) that reads back
// as exactly v (finite, ≥ 0).
std::string FormatDecimal(Extended v, char mark = '.');

}  // namespace karvento
