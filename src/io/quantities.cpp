// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/quantities.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/format.hpp"

namespace karvento {

std::string WithPrefix(Extended value, int digits, const std::string& unit)
{
    if (!std::isfinite(value)) return "–";
    if (value == 0) return "0 " + unit;
    digits = std::clamp(digits, 1, 19);
    // 1. The digits and the decimal exponent of the value, "-d.ddde+XX".
    const std::string e_form = FormatC("%.*Le", digits - 1, value);
    const std::size_t e_at = e_form.find('e');
    const int exponent = std::atoi(e_form.c_str() + e_at + 1);
    std::string mantissa;
    for (std::size_t k = 0; k < e_at; ++k)
        if (e_form[k] >= '0' && e_form[k] <= '9') mantissa += e_form[k];
    // 2. The prefix whose power of 1000 leaves one to three digits before
    //    the point (within p … T).
    static const char* const kPrefixes[] = {"p", "n", "µ", "m", "", "k", "M", "G", "T"};
    // The exponent picks the power of 1000 and how many mantissa digits stand before the point.
    // For exponent 3: group 1 ("k"), before_point 1, giving "1.2345 k". Clamping at p gives
    // before_point ≤ 0 (exponent −14: 0.0 + digits). Clamping at T can need more digits than there
    // are: 1e16 at 1 digit is padded to "10000 T".
    const int group = std::clamp(static_cast<int>(std::floor(exponent / 3.0)), -4, 4);
    const int before_point = exponent - 3 * group + 1;
    std::string text = value < 0 ? "-" : "";
    if (before_point <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-before_point), '0') + mantissa;
    } else {
        if (mantissa.size() < static_cast<std::size_t>(before_point))
            mantissa.append(static_cast<std::size_t>(before_point) - mantissa.size(), '0');
        text += mantissa.substr(0, static_cast<std::size_t>(before_point));
        std::string rest = mantissa.substr(static_cast<std::size_t>(before_point));
        while (!rest.empty() && rest.back() == '0') rest.pop_back();
        if (!rest.empty()) text += "." + rest;
    }
    // Only the leading-zero branch can still end in zeros after the point; a bare integer is left
    // as it is.
    if (text.find('.') != std::string::npos)
        while (text.back() == '0') text.pop_back();
    return text + " " + kPrefixes[group + 4] + unit;
}

std::string DecimalComma(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string LengthText(double micrometres)
{
    if (std::fabs(micrometres) >= 1000) return FormatC("%.4g", micrometres / 1000) + " mm";
    return FormatC("%.4g", micrometres) + " µm";
}

}  // namespace karvento
