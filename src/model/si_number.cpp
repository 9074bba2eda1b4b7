// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/si_number.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace karvento {

namespace {

// A prefix spelling with its power of ten. PrefixAt takes the first table entry whose spelling
// starts the text; "u" and both micro spellings give -6, and "K" reads like "k".
struct Prefix {
    std::string_view spelling;
    int exponent;
};

// "µ" is the micro sign U+00B5; the Greek letter mu U+03BC is read alike.
constexpr Prefix kPrefixes[] = {{"p", -12}, {"n", -9}, {"u", -6}, {"\xC2\xB5", -6}, {"\xCE\xBC", -6}, {"m", -3},
                                {"k", 3},   {"K", 3},  {"M", 6},  {"G", 9},         {"T", 12}};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only space and tab are trimmed, so a trailing line break stays in the text and makes it
// unreadable.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The prefix at the start of s, or nothing.
std::optional<Prefix> PrefixAt(std::string_view s)
{
    // substr clamps to the text's length, so a text shorter than a spelling just fails to match
    // it.
    for (const Prefix& p : kPrefixes)
        if (s.substr(0, p.spelling.size()) == p.spelling) return p;
    return std::nullopt;
}

// Takes the leading ASCII digits off s and returns them; both are empty when s starts with no
// digit.
std::string_view Digits(std::string_view& s)
{
    std::size_t n = 0;
    while (n < s.size() && IsDigit(s[n])) ++n;
    const std::string_view digits = s.substr(0, n);
    s.remove_prefix(n);
    return digits;
}

// s without the suffix `suffix`, compared without regard to ASCII case.
bool StripSuffix(std::string_view& s, std::string_view suffix)
{
    // Only ASCII letters are folded, so "OHM" or "SQ" count like "Ohm" and "sq". The bytes of Ω, □
    // or µ must match exactly.
    if (s.size() < suffix.size()) return false;
    const std::string_view tail = s.substr(s.size() - suffix.size());
    for (std::size_t k = 0; k < suffix.size(); ++k) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(tail[k]) != lower(suffix[k])) return false;
    }
    s.remove_suffix(suffix.size());
    return true;
}

// The shortest decimal digits of v and the exponent of the first of them:
// v = 0.d1 d2 … · 10^(exponent + 1).
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// to_chars in scientific form without a precision writes the shortest digits that read back as v:
// 4700 gives "4.7e+03", digits "47", exponent 3. Callers pass positive values only, so no sign is
// collected.
DecimalDigits ShortestDigits(Extended v)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    if (ec != std::errc()) throw std::logic_error("no decimal form of a number");
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    DecimalDigits d;
    for (char c : text.substr(0, e))
        if (IsDigit(c)) d.digits += c;
    int exponent = 0;
    const std::string_view exponent_text = text.substr(e + 1);
    // from_chars takes no leading '+', so the exponent's plus sign is skipped first.
    std::from_chars(exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0),
                    exponent_text.data() + exponent_text.size(), exponent);
    d.exponent = exponent;
    return d;
}

// The digits with the decimal mark after `integer_digits` of them (which
// may be more than there are digits, or 0 or fewer). A decimal point or
// comma is left out after the last digit, a prefix is not.
std::string Place(const std::string& digits, int integer_digits, std::string_view mark, bool prefix)
{
    // Examples with mark ',': ("625", 1) gives 6,25; ("625", -1) gives 0,0625; ("1", 3) gives 100
    // with no mark, or 100k when the prefix k is the mark.
    const std::string m(mark);
    if (integer_digits <= 0) return "0" + m + std::string(static_cast<std::size_t>(-integer_digits), '0') + digits;
    const auto n = static_cast<std::size_t>(integer_digits);
    if (digits.size() <= n) return digits + std::string(n - digits.size(), '0') + (prefix ? m : std::string());
    return digits.substr(0, n) + m + digits.substr(n);
}

}  // namespace

namespace {
// Declared ahead so that the public ParseDecimal can call it.
std::optional<Extended> ParseDecimalShifted(std::string_view text, bool prefixes, int shift);
}  // namespace

std::optional<Extended> ParseDecimal(std::string_view text, bool prefixes)
{
    return ParseDecimalShifted(text, prefixes, 0);
}

namespace {

// ParseDecimal of the value times 10^shift, still rounded once.
std::optional<Extended> ParseDecimalShifted(std::string_view text, bool prefixes, int shift)
{
    // No sign is read, so "-5" has neither integer nor fraction digits and yields nothing.
    std::string_view s = Trimmed(text);
    const std::string_view integer = Digits(s);
    std::string_view fraction;
    int exponent = 0;
    bool has_prefix = false;
    if (!s.empty() && (s.front() == '.' || s.front() == ',')) {
        s.remove_prefix(1);
        fraction = Digits(s);
    } else if (prefixes && !integer.empty()) {
        if (const auto p = PrefixAt(s); p && s.size() > p->spelling.size() && IsDigit(s[p->spelling.size()])) {
            s.remove_prefix(p->spelling.size());
            fraction = Digits(s);
            exponent = p->exponent;
            has_prefix = true;
        }
    }
    if (integer.empty() && fraction.empty()) return std::nullopt;
    bool has_exponent = false;
    // No exponent after an inner prefix. "e" needs one to six digits after an optional sign, else
    // the text is refused; six digits keep the value within int.
    if (!has_prefix && !s.empty() && (s.front() == 'e' || s.front() == 'E')) {
        has_exponent = true;
        s.remove_prefix(1);
        bool negative = false;
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        const std::string_view digits = Digits(s);
        if (digits.empty() || digits.size() > 6) return std::nullopt;
        int value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        exponent = negative ? -value : value;
    }
    s = Trimmed(s);
    // A trailing prefix, with blanks allowed before it, is read only without an inner prefix or
    // exponent: "4.7 k" gives 4700, "4.7e3k" is refused.
    if (prefixes && !has_prefix && !has_exponent && !s.empty()) {
        const auto p = PrefixAt(s);
        if (!p) return std::nullopt;
        s.remove_prefix(p->spelling.size());
        exponent += p->exponent;
    }
    if (!s.empty()) return std::nullopt;

    // The digits are joined into one decimal text with exponent and shift, so from_chars rounds
    // once: "4k7" becomes 4.7e3, and "2,5" with shift 3 becomes 2.5e3, that is 2500. An empty
    // integer part becomes 0, so ",5" reads as 0.5.
    const std::string decimal = std::string(integer.empty() ? "0" : integer) + "." + std::string(fraction) + "e" +
                                std::to_string(exponent + shift);
    Extended value = 0;
    const auto [end, ec] = std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    // A range error, a partial read or a non-finite result yields nothing.
    if (ec != std::errc() || end != decimal.data() + decimal.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::variant<double, AmountError> ParseAmount(std::string_view text, const UnitSpelling& unit, DecimalMarks marks)
{
    std::string_view s = Trimmed(text);
    std::string decimal;
    // Unlike ParseDecimal, a leading sign is accepted: a minus is put before the decimal text and
    // applied after reading.
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        if (s.front() == '-') decimal += '-';
        s.remove_prefix(1);
    }
    const std::string_view integer = Digits(s);
    std::string_view fraction;
    int exponent = 0;
    bool inner_prefix = false;   // "4k7"
    // A comma is a decimal mark only with PointOrComma. Otherwise "2,5" leaves ",5" as a suffix
    // and fails as an unknown unit.
    const auto is_mark = [marks](char c) { return c == '.' || (c == ',' && marks == DecimalMarks::PointOrComma); };
    if (!s.empty() && is_mark(s.front())) {
        s.remove_prefix(1);
        fraction = Digits(s);
    } else if (unit.prefixes && !integer.empty()) {
        if (const auto p = PrefixAt(s); p && s.size() > p->spelling.size() && IsDigit(s[p->spelling.size()])) {
            s.remove_prefix(p->spelling.size());
            fraction = Digits(s);
            exponent = p->exponent;
            inner_prefix = true;
        }
    }
    if (integer.empty() && fraction.empty()) return AmountError{AmountProblem::NotANumber, {}};
    // "e" is an exponent only when a digit follows, directly or after a sign, so an "e" that
    // starts the suffix is left for the unit check.
    if (!inner_prefix && !s.empty() && (s.front() == 'e' || s.front() == 'E') && s.size() > 1 &&
        (IsDigit(s[1]) || ((s[1] == '+' || s[1] == '-') && s.size() > 2 && IsDigit(s[2])))) {
        s.remove_prefix(1);
        bool negative = false;
        if (s.front() == '+' || s.front() == '-') {
            negative = s.front() == '-';
            s.remove_prefix(1);
        }
        const std::string_view digits = Digits(s);
        // More than six exponent digits are refused as not a number.
        if (digits.size() > 6) return AmountError{AmountProblem::NotANumber, {}};
        int value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        exponent = negative ? -value : value;
    }
    const std::string suffix(Trimmed(s));
    // The suffix: nothing, the unit, a prefix and the unit, or (where a
    // plain number is in the unit as spelled) a prefix alone.
    std::string_view rest = suffix;
    // Suffix forms, in turn: nothing; exactly a unit name, adding unit.shift; a prefix, blanks,
    // then a unit name, adding both exponents; a bare prefix, only when unit.shift is 0. With
    // prefixes, name "Ω" and shift 0, both "4.7 kΩ" and "4.7k" give 4700.
    bool found = rest.empty();
    if (!found)
        for (std::string_view name : unit.names)
            if (rest == name) {
                exponent += unit.shift;
                found = true;
                break;
            }
    if (!found && unit.prefixes && !inner_prefix) {
        if (const auto p = PrefixAt(rest)) {
            const std::string_view after = Trimmed(rest.substr(p->spelling.size()));
            for (std::string_view name : unit.names)
                if (after == name) {
                    exponent += p->exponent + unit.shift;
                    found = true;
                    break;
                }
            if (!found && after.empty()) {
                // With a nonzero unit.shift a bare prefix is refused as PrefixNeedsUnit instead of
                // being read as a plain number.
                if (unit.shift != 0) return AmountError{AmountProblem::PrefixNeedsUnit, suffix};
                exponent += p->exponent;
                found = true;
            }
        }
    }
    if (!found && inner_prefix)
        for (std::string_view name : unit.names)
            if (rest == name) found = true;
    // The error carries the trimmed suffix so that the message can name it.
    if (!found) return AmountError{AmountProblem::UnknownUnit, suffix};
    if (inner_prefix && unit.shift != 0 && rest.empty()) return AmountError{AmountProblem::PrefixNeedsUnit, suffix};
    if (inner_prefix && !rest.empty()) exponent += unit.shift;

    decimal += std::string(integer.empty() ? "0" : integer) + "." + std::string(fraction) + "e" + std::to_string(exponent);
    double value = 0;
    // The digits after the minus are read, and the sign is applied to the result.
    const char* first = decimal.data() + (decimal.front() == '-' ? 1 : 0);
    const auto [end, ec] = std::from_chars(first, decimal.data() + decimal.size(), value);
    if (ec != std::errc() || end != decimal.data() + decimal.size() || !std::isfinite(value))
        return AmountError{AmountProblem::NotANumber, {}};
    return decimal.front() == '-' ? -value : value;
}

// Names are joined with ", "; where prefixes are allowed, a phrase in the chosen language goes
// first, e.g. "an SI prefix and/or Ω, Ohm".
std::string UnitNames(const UnitSpelling& unit, bool german)
{
    std::string names;
    for (std::string_view name : unit.names) names += (names.empty() ? "" : ", ") + std::string(name);
    if (!unit.prefixes) return names;
    return (german ? "ein SI-Präfix und/oder " : "an SI prefix and/or ") + names;
}

// Accepted forms: a value with an optional Ω, ohm sign or Ohm, or with "/□" or "/sq" after the
// unit, which is then required: "4k7", "4,7 kΩ", "100 Ohm/sq". Prefixes are read by ParseDecimal.
std::optional<Extended> ParseSheetResistance(std::string_view text)
{
    std::string_view s = Trimmed(text);
    if (StripSuffix(s, "/\xE2\x96\xA1") || StripSuffix(s, "/sq")) {   // "/□"
        s = Trimmed(s);
        if (!(StripSuffix(s, "\xCE\xA9") || StripSuffix(s, "\xE2\x84\xA6") || StripSuffix(s, "Ohm"))) return std::nullopt;
    } else {
        // The Greek capital omega U+03A9 or the ohm sign U+2126.
        StripSuffix(s, "\xCE\xA9") || StripSuffix(s, "\xE2\x84\xA6") || StripSuffix(s, "Ohm");
    }
    return ParseDecimal(s, true);
}

// mm shifts the exponent by 3 and nm by -3, so the single rounding yields micrometres: "2,5 mm"
// gives 2500. µm, μm or um are optional and add nothing. Prefixes are off, and suffixes are
// case-insensitive, so "MM" counts as mm.
std::optional<Extended> ParseMicrometres(std::string_view text)
{
    std::string_view s = Trimmed(text);
    if (StripSuffix(s, "mm")) return ParseDecimalShifted(Trimmed(s), false, 3);
    if (StripSuffix(s, "nm")) return ParseDecimalShifted(Trimmed(s), false, -3);
    StripSuffix(s, "\xC2\xB5m") || StripSuffix(s, "\xCE\xBCm") || StripSuffix(s, "um");
    return ParseDecimal(s, false);
}

std::string FormatSiNumber(Extended v, char mark)
{
    // Zero, negative, infinite and NaN values throw.
    if (!(std::isfinite(v) && v > 0)) throw std::invalid_argument("only a positive number has an SI spelling");
    const DecimalDigits d = ShortestDigits(v);
    // From 10^-3 up to below 10^3 there is no prefix: 0.25 gives 0,25 and 100 gives 100.
    if (d.exponent >= -3 && d.exponent < 3) return Place(d.digits, d.exponent + 1, std::string_view(&mark, 1), false);
    // The prefix takes the place of the mark, with ASCII "u" for micro. For 4700, digits 47,
    // exponent 3 and k leave one integer digit, giving "4k7"; 100000 gives "100k".
    static constexpr Prefix kWritten[] = {{"p", -12}, {"n", -9}, {"u", -6}, {"m", -3},
                                          {"k", 3},   {"M", 6},  {"G", 9},  {"T", 12}};
    // The prefix whose power of 1000 puts one to three digits before the mark.
    const Prefix* prefix = &kWritten[0];
    for (const Prefix& p : kWritten)
        if (p.exponent <= d.exponent) prefix = &p;
    // Below 10^-12 p is kept with no integer digit: 1e-15 gives "0p001".
    return Place(d.digits, d.exponent - prefix->exponent + 1, prefix->spelling, true);
}

std::string FormatSiQuantity(Extended v, std::string_view unit, char mark)
{
    if (!(std::isfinite(v) && v > 0)) throw std::invalid_argument("only a positive number has an SI spelling");
    const DecimalDigits d = ShortestDigits(v);
    const std::string_view m(&mark, 1);
    // The mark is kept, and a space and the prefix go before the unit: 4700 with "Ω" gives "4,7
    // kΩ". The prefix flag is false, so 100000 gives "100 kΩ" with no trailing mark.
    if (d.exponent >= -3 && d.exponent < 3) return Place(d.digits, d.exponent + 1, m, false) + " " + std::string(unit);
    static constexpr Prefix kWritten[] = {{"p", -12}, {"n", -9}, {"\xC2\xB5", -6}, {"m", -3},
                                          {"k", 3},   {"M", 6},  {"G", 9},         {"T", 12}};
    const Prefix* prefix = &kWritten[0];
    for (const Prefix& p : kWritten)
        if (p.exponent <= d.exponent) prefix = &p;
    return Place(d.digits, d.exponent - prefix->exponent + 1, m, false) + " " + std::string(prefix->spelling) +
           std::string(unit);
}

// The shortest digits in plain positional form, never with an exponent or prefix: 1.5 gives 1,5
// and 1e6 gives 1000000. Negatives, infinities and NaN throw.
std::string FormatDecimal(Extended v, char mark)
{
    if (!(std::isfinite(v) && v >= 0)) throw std::invalid_argument("only a number of at least 0 has a decimal spelling");
    if (v == 0) return "0";
    const DecimalDigits d = ShortestDigits(v);
    return Place(d.digits, d.exponent + 1, std::string_view(&mark, 1), false);
}

}  // namespace karvento
