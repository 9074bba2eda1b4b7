// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as a designer writes them: "100", "4k7", "10k", "2.5M", "2,5 MΩ/□",
// "0.25", "1e3". Read into Extended with one rounding, written back in the
// shortest spelling that reads as the same value.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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

// A length in micrometres: a number without prefix, then optionally "µm" or
// "um" (or "mm", "nm": the value in micrometres, still rounded once).
std::optional<Extended> ParseMicrometres(std::string_view text);

// A quantity as typed into a field or an option: a number (an optional sign,
// digits with an optional decimal mark, an optional exponent), blanks, then
// optionally an SI prefix (p n u µ m k K M G T) and/or the unit, e.g. "10k",
// "10 kΩ", "250mW", "2,5 µm", "-40 °C". A plain number is in the quantity's
// documented unit, which may carry a prefix of its own: `shift` is the power
// of ten from the unit as spelled ("A") to that unit ("mA": 3). Where shift
// is not 0 a prefix needs the unit ("250m" of milliwatts is refused).
struct UnitSpelling {
    std::initializer_list<std::string_view> names;  // "Ω", "Ohm", "ohm"; none: a plain number
    bool prefixes = true;
    int shift = 0;
};

enum class DecimalMarks { Point, PointOrComma };
enum class AmountProblem { NotANumber, UnknownUnit, PrefixNeedsUnit };
struct AmountError {
    AmountProblem problem = AmountProblem::NotANumber;
    std::string suffix;   // what followed the number (UnknownUnit, PrefixNeedsUnit)
};

// The value in the documented unit, rounded once from the decimal text;
// or why the text is no such value (also when it overflows).
std::variant<double, AmountError> ParseAmount(std::string_view text, const UnitSpelling& unit, DecimalMarks marks);
inline std::optional<double> ParseAmountValue(std::string_view text, const UnitSpelling& unit, DecimalMarks marks)
{
    const auto parsed = ParseAmount(text, unit, marks);
    if (const double* v = std::get_if<double>(&parsed)) return *v;
    return std::nullopt;
}

// The spellings of the unit, for a message: "Ω, Ohm, ohm"; "an SI prefix
// and/or " (English) or "ein SI-Präfix und/oder " (German) before them where
// prefixes apply.
std::string UnitNames(const UnitSpelling& unit, bool german = false);

// The units of the program's quantities.
namespace units {
inline const UnitSpelling kOhm{{"\xCE\xA9", "\xE2\x84\xA6", "Ohm", "ohm", "OHM"}, true, 0};
inline const UnitSpelling kMicrometre{{"m"}, true, 6};       // "25" or "25um", "25 µm", "0,1 mm"
inline const UnitSpelling kMilliampere{{"A"}, true, 3};      // "10", "10mA", "0,01 A"
inline const UnitSpelling kMilliwatt{{"W"}, true, 3};        // "250", "250mW", "0,25W"
inline const UnitSpelling kVolt{{"V"}, true, 0};             // "5", "5V", "500mV"
inline const UnitSpelling kPpmPerKelvin{{"ppm/K", "ppm"}, false, 0};
inline const UnitSpelling kCelsius{{"\xC2\xB0" "C", "C"}, false, 0};
inline const UnitSpelling kWattPerMmSquared{{"W/mm\xC2\xB2", "W/mm2", "W/mm^2"}, true, 0};
inline const UnitSpelling kAmperePerMm{{"A/mm"}, true, 0};
inline const UnitSpelling kWattPerMetreKelvin{{"W/mK", "W/(m\xC2\xB7K)", "W/(mK)", "W/m/K"}, false, 0};
inline const UnitSpelling kWattPerSquareMetreKelvin{{"W/m\xC2\xB2K", "W/m2K", "W/(m\xC2\xB2\xC2\xB7K)", "W/m^2K"}, false, 0};
inline const UnitSpelling kKelvinPerWatt{{"K/W"}, false, 0};
inline const UnitSpelling kDecibel{{"dB"}, false, 0};
inline const UnitSpelling kPlain{{}, false, 0};
}  // namespace units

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
