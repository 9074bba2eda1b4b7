// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/checks.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <initializer_list>

#include "model/format.hpp"
#include "model/si_number.hpp"

namespace karvento::cli {

namespace {

// One row per quantity: its check name, the unit results are printed in, the unit spellings a
// check value may carry, and what must run for it to have a value.
struct QuantityInfo {
    Quantity quantity;
    const char* name;
    const char* unit;           // as results are shown
    const UnitSpelling* units;  // spellings accepted after a value
    const char* needs;
};

// In the order of Quantity.
const QuantityInfo kQuantities[] = {
    {Quantity::R, "r", "ohm", &units::kOhm, "a calculation"},
    {Quantity::RContinuum, "r_continuum", "ohm", &units::kOhm, "the continuum estimate (refine, or solve --continuum)"},
    {Quantity::RError, "r_error", "ohm", &units::kOhm, "the continuum estimate (refine, or solve --continuum)"},
    {Quantity::RTrimmed, "r_trimmed", "ohm", &units::kOhm, "a trim sweep (trim, or solve --cut)"},
    {Quantity::JMax, "j_max", "A/mm", &units::kAmperePerMm,
     "--cell-size and an operating point (--current, --voltage or --power)"},
    {Quantity::PdMax, "pd_max", "W/mm^2", &units::kWattPerMmSquared,
     "--cell-size and an operating point (--current, --voltage or --power)"},
    {Quantity::JAvg, "j_avg", "A/mm", &units::kAmperePerMm,
     "--cell-size and an operating point (--current, --voltage or --power)"},
    {Quantity::PdAvg, "pd_avg", "W/mm^2", &units::kWattPerMmSquared,
     "--cell-size and an operating point (--current, --voltage or --power)"},
    {Quantity::Tcr, "tcr", "ppm/K", &units::kPpmPerKelvin, "--tcr1 or --tcr2"},
    {Quantity::RHot, "r_hot", "ohm", &units::kOhm, "self-heating (heat)"},
    {Quantity::TMax, "t_max", "C", &units::kCelsius, "self-heating (heat)"},
    {Quantity::Uniformity, "u", "", &units::kPlain, "self-heating (heat)"},
    {Quantity::NoiseDb, "noise_db", "dB", &units::kDecibel, "a trim sweep (trim, or solve --cut)"},
    {Quantity::TipFactor, "tip_factor", "", &units::kPlain, "a trim sweep (trim, or solve --cut)"},
    {Quantity::Depth, "depth", "", &units::kPlain, "a trim sweep (trim, or solve --cut)"},
};
static_assert(std::size(kQuantities) == kQuantityCount);

// Indexes kQuantities by the enum's value, so the rows must keep the enum's order; the
// static_assert checks only their count.
const QuantityInfo& Info(Quantity q) { return kQuantities[static_cast<int>(q)]; }

bool EndsWith(std::string_view s, std::string_view end)
{
    // The size guard keeps substr from starting past the end of s.
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A number with its suffix in the quantity's unit, or why not.
std::variant<double, std::string> Amount(const QuantityInfo& q, std::string_view text, const char* what)
{
    // The value is parsed with a point as the decimal mark. Any failure other than a non-number is
    // reported as an unknown unit suffix, with the quantity's accepted spellings listed.
    const auto parsed = ParseAmount(text, *q.units, DecimalMarks::Point);
    if (const double* value = std::get_if<double>(&parsed)) return *value;
    const AmountError& error = std::get<AmountError>(parsed);
    if (error.problem == AmountProblem::NotANumber)
        return std::string(what) + " \"" + Excerpt(text) + "\" is not a finite number";
    return std::string(what) + " \"" + Excerpt(text) + "\": unknown unit \"" + Excerpt(error.suffix) + "\" for " +
           q.name + " (" + UnitNames(*q.units) + ")";
}

struct Operator {
    const char* text;
    Comparison comparison;
};
// Longest first.
const Operator kOperators[] = {{"<=", Comparison::LessEqual}, {">=", Comparison::GreaterEqual},
                               {"==", Comparison::Within},    {"=", Comparison::Within},
                               {"<", Comparison::Less},       {">", Comparison::Greater}};

// A value the user wrote, as short as it reads back.
std::string Written(double v)
{
    char text[32];
    // to_chars without a format gives the shortest text that reads back to the same double, so 990
    // is written as 990, not 990.000000.
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

// A value of the results, with the digits a tolerance check may need.
std::string Result(double v) { return FormatC("%.9g", v); }

std::string Allowed(const Check& c)
{
    // An empty unit string, as for plain quantities, adds no space.
    const std::string unit = *QuantityUnit(c.quantity) ? std::string(" ") + QuantityUnit(c.quantity) : std::string();
    switch (c.comparison) {
    // For r=1k+-1% the value is 1000 and the tolerance 10, which reads "990 to 1010 ohm".
    case Comparison::Within: return Written(c.value - c.tolerance) + " to " + Written(c.value + c.tolerance) + unit;
    case Comparison::Less: return "less than " + Written(c.value) + unit;
    case Comparison::LessEqual: return "at most " + Written(c.value) + unit;
    case Comparison::Greater: return "more than " + Written(c.value) + unit;
    case Comparison::GreaterEqual: return "at least " + Written(c.value) + unit;
    }
    return {};
}

}  // namespace

const char* QuantityName(Quantity q) { return Info(q).name; }
const char* QuantityUnit(Quantity q) { return Info(q).unit; }
const char* QuantityNeeds(Quantity q) { return Info(q).needs; }

std::variant<Check, std::string> ParseCheck(std::string_view given)
{
    const std::string quoted = "check \"" + Excerpt(given, 60) + "\": ";
    std::string text;
    // Blanks and tabs are removed first, so "r >= 990" parses like "r>=990"; the error prefix
    // still quotes the text as given.
    for (char c : given)
        if (c != ' ' && c != '\t') text += c;
    std::string_view s = text;

    // 1. The name, up to the operator.
    const std::size_t op_at = s.find_first_of("<>=");
    if (op_at == std::string_view::npos) return quoted + "expected NAME OP VALUE, e.g. r=1k+-1% or r>=990";
    std::string name(s.substr(0, op_at));
    // Names match without regard to case, so R and r are the same quantity.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const QuantityInfo* q = nullptr;
    for (const QuantityInfo& info : kQuantities)
        if (name == info.name) q = &info;
    if (q == nullptr) {
        std::string names;
        // The error lists every known name in table order.
        for (const QuantityInfo& info : kQuantities) names += (names.empty() ? "" : ", ") + std::string(info.name);
        return quoted + "unknown quantity \"" + Excerpt(name) + "\" (one of " + names + ")";
    }
    s.remove_prefix(op_at);

    // 2. The operator.
    Check check;
    check.text = std::string(given);
    check.quantity = q->quantity;
    const Operator* op = nullptr;
    for (const Operator& o : kOperators)
        if (s.substr(0, std::char_traits<char>::length(o.text)) == o.text) {
            op = &o;
            break;
        }
    s.remove_prefix(std::char_traits<char>::length(op->text));
    check.comparison = op->comparison;

    // 3. The value and the tolerance.
    std::size_t tol_at = s.find("\u00b1");
    std::size_t tol_length = 2;
    if (tol_at == std::string_view::npos) {
        tol_at = s.find("+-");
        tol_length = 2;
    }
    const std::string_view value_text = s.substr(0, tol_at);
    // An operator with nothing after it, such as "r>=", is refused before any number is parsed.
    if (value_text.empty()) return quoted + "no value after " + op->text;
    auto value = Amount(*q, value_text, "the value");
    if (const auto* problem = std::get_if<std::string>(&value)) return quoted + *problem;
    check.value = std::get<double>(value);
    // Without a tolerance only the ordering comparisons are complete; "=" then asks for one and
    // echoes the value back in its example.
    if (tol_at == std::string_view::npos) {
        if (check.comparison == Comparison::Within)
            return quoted + "\"=\" needs a tolerance, e.g. " + q->name + "=" + Written(check.value) + "+-1%";
        return check;
    }
    if (check.comparison != Comparison::Within) return quoted + "a tolerance goes only with \"=\"";
    std::string_view tolerance_text = s.substr(tol_at + tol_length);
    if (EndsWith(tolerance_text, "%")) {
        tolerance_text.remove_suffix(1);
        const auto percent = ParseAmountValue(tolerance_text, units::kPlain, DecimalMarks::Point);
        if (!percent) return quoted + "the tolerance \"" + Excerpt(tolerance_text) + "%\" is not a number";
        // A percentage is taken of the value's magnitude, so r=1k+-1% gives 10 ohm, and a negative
        // value still gets a positive tolerance.
        check.tolerance = std::abs(check.value) * *percent / 100.0;
    } else {
        auto tolerance = Amount(*q, tolerance_text, "the tolerance");
        if (const auto* problem = std::get_if<std::string>(&tolerance)) return quoted + *problem;
        check.tolerance = std::get<double>(tolerance);
    }
    // Written as !(>= 0), the test rejects a NaN tolerance as well as negative and infinite ones.
    if (!(check.tolerance >= 0.0) || !std::isfinite(check.tolerance))
        return quoted + "the tolerance must be a finite number of at least 0";
    return check;
}

std::vector<CheckOutcome> Evaluate(const std::vector<Check>& checks, const Measured& measured)
{
    std::vector<CheckOutcome> outcomes;
    for (const Check& c : checks) {
        const auto index = static_cast<std::size_t>(c.quantity);
        // Each outcome points into `checks`, which must outlive the outcomes; the value is looked
        // up by the quantity's index.
        CheckOutcome o{&c, measured.values[index], false, {}};
        // A missing or non-finite value leaves pass false and copies the reason why it is unknown.
        if (o.value && std::isfinite(*o.value)) {
            const double v = *o.value;
            switch (c.comparison) {
            // Within is inclusive, so 1010 passes 1000 ± 10.
            case Comparison::Within: o.pass = std::abs(v - c.value) <= c.tolerance; break;
            case Comparison::Less: o.pass = v < c.value; break;
            case Comparison::LessEqual: o.pass = v <= c.value; break;
            case Comparison::Greater: o.pass = v > c.value; break;
            case Comparison::GreaterEqual: o.pass = v >= c.value; break;
            }
        } else {
            o.why_unknown = measured.why_unknown[index];
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

std::string OutcomeLine(const CheckOutcome& o)
{
    const Check& c = *o.check;
    const std::string name = QuantityName(c.quantity);
    const std::string text = "check " + Excerpt(c.text, 60);
    // An unknown value counts as a failure, and its reason is added in brackets when one was
    // given.
    if (!o.value || !std::isfinite(*o.value))
        return text + " failed: " + name + " is not known" + (o.why_unknown.empty() ? "" : " (" + o.why_unknown + ")");
    const std::string value =
        name + " = " + Result(*o.value) + (*QuantityUnit(c.quantity) ? std::string(" ") + QuantityUnit(c.quantity) : "");
    if (o.pass) return text + ": pass (" + value + ")";
    // A failing line shows the measured value and the allowed range, for example "failed: r =
    // 1012.3 ohm, allowed 990 to 1010 ohm".
    return text + " failed: " + value + ", allowed " + Allowed(c);
}

}  // namespace karvento::cli
