// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/checks.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace karvento::cli {
namespace {

// One expression with the fields ParseCheck should give for it: value and tolerance come out in
// base units after any SI prefix, and every case without a plain "=" expects a tolerance of 0.
struct Parsed {
    const char* text;
    Quantity quantity;
    Comparison comparison;
    double value;
    double tolerance;
};

// Units, SI prefixes, tolerances and blanks as a script may write them.
TEST(Checks, ReadsWhatScriptsWrite)
{
    // A percent tolerance is taken of the value, so 1k ± 1% gives 1000 and 10, and 3.6 ± 1% gives
    // 0.036. A prefix scales the value and an absolute tolerance alike (500m gives 0.5, 0.1kohm
    // gives 100). The name is read case-insensitively and the unit may be left out, as in R>=990.
    const Parsed cases[] = {
        {"r=1k\u00b11%", Quantity::R, Comparison::Within, 1000, 10},
        {"r=1k+-1%", Quantity::R, Comparison::Within, 1000, 10},
        {"r==4.7kohm+-0.1kohm", Quantity::R, Comparison::Within, 4700, 100},
        {"r = 100 \u03a9 \u00b1 5 \u03a9", Quantity::R, Comparison::Within, 100, 5},
        {"R>=990", Quantity::R, Comparison::GreaterEqual, 990, 0},
        {"r>1.5M", Quantity::R, Comparison::Greater, 1.5e6, 0},
        {"r<500m", Quantity::R, Comparison::Less, 0.5, 0},
        {"r_continuum<=10.56ohm", Quantity::RContinuum, Comparison::LessEqual, 10.56, 0},
        {"r_error<1m", Quantity::RError, Comparison::Less, 1e-3, 0},
        {"r_trimmed=3.6+-1%", Quantity::RTrimmed, Comparison::Within, 3.6, 0.036},
        {"pd_max<=0.5W/mm2", Quantity::PdMax, Comparison::LessEqual, 0.5, 0},
        {"pd_max<=500mW/mm^2", Quantity::PdMax, Comparison::LessEqual, 0.5, 0},
        {"pd_max<=0.5W/mm\u00b2", Quantity::PdMax, Comparison::LessEqual, 0.5, 0},
        {"j_max<2A/mm", Quantity::JMax, Comparison::Less, 2, 0},
        {"j_avg<=1.5kA/mm", Quantity::JAvg, Comparison::LessEqual, 1500, 0},
        {"pd_avg<=100mW/mm2", Quantity::PdAvg, Comparison::LessEqual, 0.1, 0},
        {"PD_AVG=0.1W/mm^2+-1%", Quantity::PdAvg, Comparison::Within, 0.1, 0.001},
        {"tcr<=100ppm", Quantity::Tcr, Comparison::LessEqual, 100, 0},
        {"tcr>=-50ppm/K", Quantity::Tcr, Comparison::GreaterEqual, -50, 0},
        {"r=+2e3+-0", Quantity::R, Comparison::Within, 2000, 0},
    };
    for (const Parsed& c : cases) {
        const auto parsed = ParseCheck(c.text);
        // ParseCheck yields either a Check or an error string; when the parse fails, the string is
        // printed so the failing case shows its reason.
        ASSERT_TRUE(std::holds_alternative<Check>(parsed)) << c.text << ": " << std::get<std::string>(parsed);
        const Check& check = std::get<Check>(parsed);
        // The check keeps the expression exactly as written, blanks and symbols included.
        EXPECT_EQ(check.text, c.text);
        EXPECT_EQ(check.quantity, c.quantity) << c.text;
        EXPECT_EQ(check.comparison, c.comparison) << c.text;
        // EXPECT_DOUBLE_EQ allows a few units in the last place, which scaling by a prefix, as in
        // 1.5M or 100m, can leave.
        EXPECT_DOUBLE_EQ(check.value, c.value) << c.text;
        EXPECT_DOUBLE_EQ(check.tolerance, c.tolerance) << c.text;
    }
}

// Each malformed expression is refused with a reason naming what is wrong.
TEST(Checks, RefusesMalformedExpressionsSayingWhy)
{
    // Each pair is an expression and a fragment its message must contain, matched as a substring.
    // A unit that exists but belongs to another quantity, such as W/mm2 after r, is refused as
    // unknown.
    const std::pair<const char*, const char*> cases[] = {
        {"r", "expected NAME OP VALUE"},
        {"", "expected NAME OP VALUE"},
        {"rr>=1", "unknown quantity \"rr\""},
        {"r>=", "no value after >="},
        {"r=1k", "\"=\" needs a tolerance"},
        {"r>=1k+-1%", "a tolerance goes only with \"=\""},
        {"r>=abc", "is not a finite number"},
        {"r>=nan", "is not a finite number"},
        {"r>=inf", "is not a finite number"},
        {"r>=1x", "unknown unit \"x\""},
        {"r>=1W/mm2", "unknown unit"},
        {"pd_max<=0.5ohm", "unknown unit"},
        {"pd_avg<=0.5A/mm", "unknown unit"},
        {"j_avg<=1W/mm2", "unknown unit"},
        {"tcr<=1kppm", "unknown unit"},
        {"r=1k+-x%", "is not a number"},
        {"r=1k+--1%", "at least 0"},
        {"r=1k+-", "is not a finite number"},
        {"r=<5", "is not a finite number"},
    };
    for (const auto& [text, reason] : cases) {
        const auto parsed = ParseCheck(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << text;
        const std::string& message = std::get<std::string>(parsed);
        EXPECT_NE(message.find(reason), std::string::npos) << text << ": " << message;
        // A message must stay on a single line.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Bounds are inclusive where the operator says so; a value not known fails.
TEST(Checks, EvaluatesAtTheBoundsAndFailsWhatIsNotKnown)
{
    // Every expression here is well formed, so the Check is taken at once; a failed parse would
    // make std::get throw std::bad_variant_access.
    const auto check = [](const char* text) { return std::get<Check>(ParseCheck(text)); };
    // r=1k+-1% allows 990 to 1010, so the first five checks probe both ends of that band. tcr is
    // never set below and so always fails, while r_error takes whatever each call gives.
    const std::vector<Check> checks = {check("r=1k+-1%"), check("r>=1010"), check("r>1010"),   check("r<=990"),
                                       check("r<990"),    check("tcr<=0"),   check("r_error<1")};
    // Only R and RError are set; the other quantities of Measured keep their constructed state.
    const auto outcomes_at = [&](double r, std::optional<double> error) {
        Measured m;
        At(m, Quantity::R) = r;
        At(m, Quantity::RError) = error;
        std::vector<bool> pass;
        for (const CheckOutcome& o : Evaluate(checks, m)) pass.push_back(o.pass);
        return pass;
    };
    // At 1010 the inclusive band and >= pass while the strict > fails; an error of 0.5 is below 1
    // and passes.
    EXPECT_EQ(outcomes_at(1010, 0.5), (std::vector<bool>{true, true, false, false, false, false, true}));
    // At 990 the band and <= pass, < does not, and an infinite error is not below 1, so r_error
    // fails.
    EXPECT_EQ(outcomes_at(990, std::numeric_limits<double>::infinity()),
              (std::vector<bool>{true, false, false, true, false, false, false}));
    // Just above 1010 the band fails and both lower bounds pass; an error of nullopt counts as not
    // known and fails.
    EXPECT_EQ(outcomes_at(1010.0001, std::nullopt), (std::vector<bool>{false, true, true, false, false, false, false}));

    Measured m;
    At(m, Quantity::R) = 1052.25;
    const auto outcomes = Evaluate(checks, m);
    // A failure shows the measured value and the band worked out from 1000 ± 10; a pass repeats
    // the value in brackets.
    EXPECT_EQ(OutcomeLine(outcomes[0]), "check r=1k+-1% failed: r = 1052.25 ohm, allowed 990 to 1010 ohm");
    EXPECT_EQ(OutcomeLine(outcomes[1]), "check r>=1010: pass (r = 1052.25 ohm)");
    EXPECT_EQ(OutcomeLine(outcomes[5]), "check tcr<=0 failed: tcr is not known");
}

// A quantity the run computed without finding a value fails, saying why;
// the reason belongs to that quantity alone.
TEST(Checks, AnUnknownValueFailsWithItsReason)
{
    const auto check = [](const char* text) { return std::get<Check>(ParseCheck(text)); };
    const std::vector<Check> checks = {check("pd_avg<=1"), check("j_avg>=0"), check("pd_max<=1")};
    Measured m;
    // A reason stored for pd_avg appears only in pd_avg's line; j_avg has neither value nor reason
    // and fails with the bare message.
    WhyUnknown(m, Quantity::PdAvg) = "no averaged peak: the refinement gave no second level";
    At(m, Quantity::PdMax) = 0.5;
    const auto outcomes = Evaluate(checks, m);
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_FALSE(outcomes[0].pass);
    EXPECT_EQ(OutcomeLine(outcomes[0]),
              "check pd_avg<=1 failed: pd_avg is not known (no averaged peak: the refinement gave no second level)");
    EXPECT_FALSE(outcomes[1].pass);
    EXPECT_EQ(OutcomeLine(outcomes[1]), "check j_avg>=0 failed: j_avg is not known");
    // pd_max, at 0.5 ≤ 1, passes even though another quantity carries a reason.
    EXPECT_TRUE(outcomes[2].pass);
}

}  // namespace
}  // namespace karvento::cli
