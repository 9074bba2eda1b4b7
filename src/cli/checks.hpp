// SPDX-License-Identifier: GPL-3.0-or-later
// Checks for pipelines (--check EXPR): a quantity of the results compared
// with a value, e.g. "r=1k±1%", "r>=990", "pd_avg<=0.5W/mm2",
// "tcr<=100ppm". A run whose checks do not all pass exits with 4.
//
//   EXPR  = NAME OP VALUE [± TOLERANCE]      (blanks anywhere are ignored)
//   NAME  = r | r_continuum | r_error | r_trimmed | j_max | pd_max | j_avg
//           | pd_avg | tcr | r_hot | t_max | u | noise_db | tip_factor | depth
//   OP    = "=" (or "==", needs a tolerance) | "<" | "<=" | ">" | ">="
//   VALUE = a number, then an SI prefix (p n u µ m k M G) and/or the
//           quantity's unit (ohm or Ω, A/mm, W/mm2, ppm, C, dB), both optional
//   TOLERANCE = "±" or "+-", then a number with "%" (of VALUE) or, like
//           VALUE, with a prefix and/or the unit
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace karvento::cli {

enum class Quantity {
    R, RContinuum, RError, RTrimmed, JMax, PdMax, JAvg, PdAvg, Tcr, RHot, TMax, Uniformity,
    NoiseDb, TipFactor, Depth  // of the trim sweep's last step
};
inline constexpr int kQuantityCount = 15;

// The name in expressions ("pd_max") and the unit results are shown in.
const char* QuantityName(Quantity q);
const char* QuantityUnit(Quantity q);
// What a run must compute for the quantity to be known, as the end of a
// sentence ("needs ...").
const char* QuantityNeeds(Quantity q);

enum class Comparison { Within, Less, LessEqual, Greater, GreaterEqual };

struct Check {
    std::string text;  // as given
    Quantity quantity = Quantity::R;
    Comparison comparison = Comparison::Within;
    double value = 0;      // in the quantity's unit
    double tolerance = 0;  // absolute, in the quantity's unit; Within only
};

// The check, or why the expression is malformed (one line).
std::variant<Check, std::string> ParseCheck(std::string_view text);

// The values of a run's results; absent: not computed. Where the run
// computed a quantity and found no value, `why_unknown` may say why (the
// end of a sentence, e.g. "the refinement gave no second level").
struct Measured {
    std::array<std::optional<double>, kQuantityCount> values;
    std::array<std::string, kQuantityCount> why_unknown;
};
inline std::optional<double>& At(Measured& m, Quantity q) { return m.values[static_cast<int>(q)]; }
inline std::string& WhyUnknown(Measured& m, Quantity q) { return m.why_unknown[static_cast<int>(q)]; }

struct CheckOutcome {
    const Check* check = nullptr;
    std::optional<double> value;  // absent, or not finite: not known
    bool pass = false;
    std::string why_unknown;  // when not known, why (may be empty)
};

// The outcome of each check, in the order given. A value not known fails.
std::vector<CheckOutcome> Evaluate(const std::vector<Check>& checks, const Measured& measured);

// "check r=1k±1%: pass (r = 1000.2 ohm)" or, for a failure,
// "check r=1k±1% failed: r = 1052 ohm, allowed 990 to 1010 ohm", or
// "check pd_avg<=0.1 failed: pd_avg is not known (why)"; no "\n".
std::string OutcomeLine(const CheckOutcome& outcome);

}  // namespace karvento::cli
