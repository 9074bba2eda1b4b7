// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/quantity_text.hpp"

#include <algorithm>
#include <cmath>

#include "model/format.hpp"
#include "model/si_number.hpp"

namespace karvento {

namespace {

// Every point in the text becomes a comma; it is applied to printed numbers before the unit is
// appended, so unit symbols are never touched.
std::string WithComma(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

struct Prefix {
    int exponent;
    const char* symbol;
};
// Ordered by rising exponent: Prefixed keeps the last entry not above the value's exponent, so
// this order decides which prefix is picked.
constexpr Prefix kPrefixes[] = {{-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""},
                                {3, "k"},   {6, "M"},  {9, "G"},  {12, "T"}};

// The value in the unit of the prefix that puts one to three digits before
// the decimal mark, after rounding to `digits` significant digits.
std::pair<Extended, const char*> Prefixed(Extended value, int digits)
{
    int exponent = 0;
    // Zero, infinities and NaN keep exponent 0 and so get no prefix.
    if (value != 0 && std::isfinite(value)) {
        // The decimal exponent of the value as printed with `digits` digits.
        const std::string e = FormatC("%.*Le", digits - 1, std::fabs(value));
        exponent = std::stoi(e.substr(e.find('e') + 1));
    }
    const Prefix* best = &kPrefixes[0];
    // Below 10^-12 the loop keeps p, so the mantissa is under 1; from 10^15 on it keeps T, with
    // more than three integer digits.
    for (const Prefix& p : kPrefixes)
        if (p.exponent <= exponent) best = &p;
    return {value / std::pow(10.0L, best->exponent), best->symbol};
}

}  // namespace

std::string ResistanceText(Extended ohm)
{
    const auto [mantissa, symbol] = Prefixed(ohm, 9);
    // The digits before the mark decide the decimals, so that nine significant digits show: 200 Ω
    // gives 3 and "%.6Lf", so 200,000000 Ω.
    const int before = std::fabs(mantissa) < 10 ? 1 : std::fabs(mantissa) < 100 ? 2 : 3;
    return WithComma(FormatC("%.*Lf", 9 - before, mantissa)) + " " + symbol + "Ω";
}

std::string LengthText(Extended um, bool mm)
{
    if (mm) {
        const Extended value = um / 1000.0L;
        // Two decimals, three where the third is not 0.
        std::string text = FormatC("%.3Lf", value);
        // Only one zero is dropped, so 2400 µm gives 2.400, then 2,40 mm, while 2345 µm keeps
        // 2,345 mm.
        if (text.back() == '0') text.pop_back();
        return WithComma(text) + " mm";
    }
    // %g drops trailing zeros, so 37.50 shows as 37,5.
    std::string text = FormatC("%.4Lg", um);
    return WithComma(text) + " µm";
}

std::string LengthText(Extended um) { return LengthText(um, um >= 1000.0L); }

std::string RectangleText(int columns, int rows, Extended pitch_um)
{
    const Extended width = columns * pitch_um, height = rows * pitch_um;
    // One unit for both sides, chosen by the longer one, so 2400 × 600 µm is written 2,40 mm ×
    // 0,60 mm.
    const bool mm = std::max(width, height) >= 1000.0L;
    const int longer = std::max(columns, rows), shorter = std::min(columns, rows);
    // An exact ratio is written as a whole number, else with two decimals: 40 × 10 cells give 4, 3
    // × 2 cells give 1,50.
    std::string squares = longer % shorter == 0 ? std::to_string(longer / shorter)
                                                : WithComma(FormatC("%.2f", static_cast<double>(longer) / shorter));
    return LengthText(width, mm) + " × " + LengthText(height, mm) + " = " + squares +
           (squares == "1" ? " Quadrat" : " Quadrate");
}

ScaleBar ScaleBarFor(int raster, Extended pitch_um, int min_pixels)
{
    ScaleBar bar;
    // A raster of 0 or less, or a pitch not above 0 (NaN too), returns zero pixels and an empty
    // label.
    if (raster <= 0 || !(pitch_um > 0)) return bar;
    const Extended um_per_pixel = pitch_um / raster;
    const Extended wanted = min_pixels * um_per_pixel;
    // The largest power of ten not above the wanted length; the first of 1, 2, 5, 10 times it that
    // reaches the wanted length is the bar. Example: raster 10 and pitch 25 µm give 2.5 µm per
    // pixel, and 60 pixels want 150 µm. The decade is 100, so the bar is 200 µm, drawn as 80
    // pixels.
    Extended decade = std::pow(10.0L, std::floor(std::log10(wanted)));
    Extended length = decade;
    for (int step : {1, 2, 5, 10})
        if (step * decade >= wanted) {
            length = step * decade;
            break;
        }
    bar.pixels = static_cast<int>(std::lround(static_cast<double>(length / um_per_pixel)));
    bar.label = length >= 1000.0L ? FormatDecimal(length / 1000.0L, ',') + " mm" : FormatDecimal(length, ',') + " µm";
    return bar;
}

std::string SheetText(Extended ohm_per_square) { return FormatSiQuantity(ohm_per_square, "Ω", ','); }

std::string RoundCellSizeText(double um)
{
    // NaN fails um > 0 and lands here too.
    if (!(um > 0) || !std::isfinite(um)) return "?";
    // Steps in hundredths, so that each candidate is an exact decimal text.
    constexpr int kSteps[] = {100, 125, 150, 200, 250, 300, 400, 500, 600, 800, 1000};
    int decade = static_cast<int>(std::floor(std::log10(um)));
    for (int attempt = 0; attempt < 2; ++attempt, ++decade)
        for (int step : kSteps) {
            // step / 100 · 10^decade, read from its decimal text: exact to the digit.
            const std::string text = std::to_string(step) + "e" + std::to_string(decade - 2);
            const double value = std::stod(text);
            // The relative tolerance keeps a value a hair above a step through floating error,
            // such as 25.000000000001, at that step rather than the next.
            if (value >= um * (1 - 1e-12)) return GermanNumber(value, 10);
        }
    return "?";
}

std::string GermanNumber(double v, int significant) { return WithComma(FormatC("%.*g", significant, v)); }

std::string OhmText(double ohm, int significant)
{
    // Infinities and NaN skip Prefixed and are written by GermanNumber without a prefix.
    if (!std::isfinite(ohm)) return GermanNumber(ohm, significant) + " Ω";
    // 9926.2 Ω with 5 digits: exponent 3, prefix k, mantissa 9.9262, giving 9,9262 kΩ.
    const auto [mantissa, symbol] = Prefixed(ohm, significant);
    return GermanNumber(static_cast<double>(mantissa), significant) + " " + symbol + "Ω";
}

}  // namespace karvento
