// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/substrate_header.hpp"

#include <charconv>
#include <cmath>

#include "model/format.hpp"

namespace karvento {

namespace {

std::optional<double> Number(std::string_view text)
{
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot read, so a trailing unit ("2.5mm") leaves
    // `end` short of the text's end and is refused. It also reads "inf" and "nan", which isfinite
    // turns away.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

// The text is split at the first separator only. For "25.4x12.7" with 'x' the parts are "25.4" and
// "12.7". For "1x2x3" the second part is "2x3", which Number refuses, so the whole pair fails.
std::optional<std::array<double, 2>> ParseMillimetrePair(std::string_view text, char separator, double low)
{
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const auto a = Number(text.substr(0, at)), b = Number(text.substr(at + 1));
    // Both bounds are inclusive: with low 0, "0,1000" passes and "0,1000.5" does not.
    const auto fits = [low](double v) { return v >= low && v <= 1000.0; };
    if (!a || !b || !fits(*a) || !fits(*b)) return std::nullopt;
    return std::array<double, 2>{*a, *b};
}

bool IsSubstrateKey(std::string_view key) { return key == "substrate" || key == "substrate-offset" || key == "mounting"; }

// An unknown key, or a known key with an unreadable value, gives false. A failed
// "substrate-offset" has already cleared any earlier offset, while a failed "substrate" or
// "mounting" leaves the header as it was.
bool ReadSubstrateLine(std::string_view key, std::string_view value, SubstrateHeader& header)
{
    if (key == "substrate") {
        // "drawing" leaves size_mm as it is; when both are set, SubstrateHeaderLines writes only
        // the drawing line.
        if (value == "drawing") {
            header.drawing_area = true;
            return true;
        }
        const auto size = ParseMillimetrePair(value, 'x', 1e-6);
        if (!size || !((*size)[0] > 0 && (*size)[1] > 0)) return false;
        header.size_mm = size;
        return true;
    }
    if (key == "substrate-offset") {
        header.offset_mm = ParseMillimetrePair(value, ',', 0.0);
        return header.offset_mm.has_value();
    }
    // Only these three words are kept; any other mounting value falls through to false.
    if (key == "mounting" && (value == "air" || value == "sink" || value == "board")) {
        header.mounting = std::string(value);
        return true;
    }
    return false;
}

// Writes one line per field that is set, in the order substrate, offset, mounting, in the form
// ReadSubstrateLine reads back. %.10g keeps ten significant digits, so 25.4 is written as "25.4".
std::string SubstrateHeaderLines(const SubstrateHeader& h)
{
    std::string text;
    if (h.drawing_area) text += "substrate drawing\n";
    else if (h.size_mm) text += FormatC("substrate %.10gx%.10g\n", (*h.size_mm)[0], (*h.size_mm)[1]);
    if (h.offset_mm) text += FormatC("substrate-offset %.10g,%.10g\n", (*h.offset_mm)[0], (*h.offset_mm)[1]);
    if (h.mounting) text += "mounting " + *h.mounting + "\n";
    return text;
}

}  // namespace karvento
