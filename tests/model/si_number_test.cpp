// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/si_number.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cmath>
#include <random>
#include <string>

namespace karvento {
namespace {

struct Spelling {
    const char* text;
    Extended value;   // exact decimal value, as the compiler rounds it
};

// Every spelling reads as the long double literal of the same decimal number.
const Spelling kSheetSpellings[] = {
    {"100", 100.0L},         {"4k7", 4700.0L},       {"10k", 10000.0L},      {"2.5M", 2.5e6L},
    {"2,5M", 2.5e6L},        {"2,5 M", 2.5e6L},      {" 4K7 ", 4700.0L}, {"4k", 4000.0L},     {"0.1", 0.1L},
    {"0,25", 0.25L},         {"1e3", 1000.0L},       {"2.5E-3", 2.5e-3L},    {"470m", 0.47L},
    {"4\xC2\xB5" "7", 4.7e-6L}, {"1u", 1e-6L},      {"3p3", 3.3e-12L},      {"1T", 1e12L},
    {"1G5", 1.5e9L},         {"100 Ω", 100.0L},      {"4k7Ohm", 4700.0L},    {"4k7 Ω/□", 4700.0L},
    {"10 ohm/sq", 10.0L},    {".5", 0.5L},           {"5.", 5.0L},           {"0.1234567890123456789", 0.1234567890123456789L},
};

TEST(SiNumber, ReadsTheDesignersSpellings)
{
    for (const Spelling& s : kSheetSpellings) {
        const auto value = ParseSheetResistance(s.text);
        ASSERT_TRUE(value) << s.text;
        EXPECT_EQ(*value, s.value) << s.text;
    }
}

TEST(SiNumber, RefusesWhatIsNoNumber)
{
    for (const char* text : {"", " ", "k", "k7", "-5", "+5", "4x7", "1e3k", "4k7k", "1.2.3", "2,5,0", "e3",
                             "1e", "10 kk", "5 V", "1e999999", "1e9999", "Ohm", "4k7 Ω/", "2..5"}) {
        EXPECT_FALSE(ParseSheetResistance(text)) << text;
    }
    // Without prefixes a prefix is an error; micrometres may carry their unit.
    EXPECT_FALSE(ParseMicrometres("10k"));
    EXPECT_EQ(ParseMicrometres("12,5 µm"), 12.5L);
    EXPECT_EQ(ParseMicrometres("100um"), 100.0L);
    EXPECT_EQ(ParseMicrometres("0,1 mm"), 100.0L);
    EXPECT_EQ(ParseMicrometres("0.0307mm"), 30.7L);   // one rounding: the same as "30.7"
    EXPECT_EQ(ParseMicrometres("500nm"), 0.5L);
    EXPECT_FALSE(ParseMicrometres("0,1 m"));
}

TEST(SiNumber, WritesTheShortestSpelling)
{
    const std::pair<Extended, const char*> cases[] = {
        {100.0L, "100"}, {4700.0L, "4k7"},  {10000.0L, "10k"}, {2.5e6L, "2M5"},    {0.1L, "0.1"},
        {0.25L, "0.25"}, {1000.0L, "1k"},   {999.0L, "999"},   {0.001L, "0.001"}, {4.7e-4L, "470u"},
        {1e12L, "1T"},   {1.5e13L, "15T"},  {3.3e-12L, "3p3"}, {12.5L, "12.5"},    {123456.0L, "123k456"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatSiNumber(value), text);
    EXPECT_EQ(FormatSiNumber(0.25L, ','), "0,25");
    EXPECT_EQ(FormatDecimal(12.5L), "12.5");
    EXPECT_EQ(FormatDecimal(0.0078125L), "0.0078125");
    EXPECT_EQ(FormatDecimal(5e6L), "5000000");
}

// Any value reads back as exactly itself from its spelling, plain or with a
// prefix, with either decimal mark, also under a German locale.
TEST(SiNumber, EverySpellingReadsBackExactly)
{
    const char* const previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    std::mt19937_64 rng(16);
    std::uniform_real_distribution<long double> decade(-13.0L, 15.0L);
    for (int trial = 0; trial < 4000; ++trial) {
        const Extended v = std::pow(10.0L, decade(rng));
        EXPECT_EQ(ParseSheetResistance(FormatSiNumber(v)), v) << FormatSiNumber(v);
        EXPECT_EQ(ParseSheetResistance(FormatSiNumber(v, ',')), v) << FormatSiNumber(v, ',');
        EXPECT_EQ(ParseMicrometres(FormatDecimal(v)), v) << FormatDecimal(v);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace karvento

namespace karvento {
namespace {

struct AmountCase {
    const char* text;
    const UnitSpelling* unit;
    DecimalMarks marks;
    std::optional<double> value;   // nothing: refused with `problem`
    AmountProblem problem = AmountProblem::NotANumber;
};

constexpr auto kEn = DecimalMarks::Point;
constexpr auto kDe = DecimalMarks::PointOrComma;

// The value is written as the double literal of the same decimal number, so
// a spelling must read as exactly the correctly rounded value.
const AmountCase kAmounts[] = {
    // A plain number keeps the documented unit.
    {"100", &units::kOhm, kEn, 100.0},
    {"250", &units::kMilliwatt, kEn, 250.0},
    {"-40", &units::kCelsius, kEn, -40.0},
    {"+5", &units::kVolt, kEn, 5.0},
    {"1e-4", &units::kPlain, kEn, 1e-4},
    {"2.5E3", &units::kOhm, kEn, 2500.0},
    // Prefixes and units as a designer writes them, English and German.
    {"10k", &units::kOhm, kEn, 10000.0},
    {"10 k\xCE\xA9", &units::kOhm, kDe, 10000.0},
    {"10 k\xE2\x84\xA6", &units::kOhm, kDe, 10000.0},
    {"10kOhm", &units::kOhm, kEn, 10000.0},
    {"4k7", &units::kOhm, kDe, 4700.0},
    {"4k7 \xCE\xA9", &units::kOhm, kDe, 4700.0},
    {"9,926 k\xCE\xA9", &units::kOhm, kDe, 9926.0},
    {"0.1 M", &units::kOhm, kEn, 100000.0},
    {"470 m\xCE\xA9", &units::kOhm, kDe, 0.47},
    {" 100 Ohm ", &units::kOhm, kDe, 100.0},
    // A unit with a prefix of its own: the plain number is in it, a prefix
    // moves from the unit as spelled.
    {"250mW", &units::kMilliwatt, kEn, 250.0},
    {"0.25W", &units::kMilliwatt, kEn, 250.0},
    {"1,5 W", &units::kMilliwatt, kDe, 1500.0},
    {"10mA", &units::kMilliampere, kEn, 10.0},
    {"10 \xC2\xB5" "A", &units::kMilliampere, kDe, 0.01},
    {"0.01A", &units::kMilliampere, kEn, 10.0},
    {"25um", &units::kMicrometre, kEn, 25.0},
    {"25 \xC2\xB5m", &units::kMicrometre, kDe, 25.0},
    {"0,1 mm", &units::kMicrometre, kDe, 100.0},
    {"500nm", &units::kMicrometre, kEn, 0.5},
    {"500mV", &units::kVolt, kEn, 0.5},
    {"100ppm/K", &units::kPpmPerKelvin, kEn, 100.0},
    {"-250 ppm", &units::kPpmPerKelvin, kDe, -250.0},
    {"25 \xC2\xB0" "C", &units::kCelsius, kDe, 25.0},
    {"0,5 W/mm\xC2\xB2", &units::kWattPerMmSquared, kDe, 0.5},
    {"500mW/mm2", &units::kWattPerMmSquared, kEn, 0.5},
    {"24 W/mK", &units::kWattPerMetreKelvin, kDe, 24.0},
    {"3.9e4W/m2K", &units::kWattPerSquareMetreKelvin, kEn, 39000.0},
    // One rounding of the decimal value, not a product of two roundings.
    {"0.3k", &units::kOhm, kEn, 300.0},
    {"1.1 mm", &units::kMicrometre, kEn, 1100.0},
    // Refused.
    {"", &units::kOhm, kDe, std::nullopt},
    {"k", &units::kOhm, kDe, std::nullopt},
    {"abc", &units::kOhm, kDe, std::nullopt},
    {"nan", &units::kOhm, kEn, std::nullopt},
    {"inf", &units::kOhm, kEn, std::nullopt},
    {"1e999", &units::kOhm, kEn, std::nullopt},
    {"1.2.3", &units::kOhm, kEn, std::nullopt, AmountProblem::UnknownUnit},
    {"2,5", &units::kOhm, kEn, std::nullopt, AmountProblem::UnknownUnit},   // English: a point only
    {"10 x", &units::kOhm, kDe, std::nullopt, AmountProblem::UnknownUnit},
    {"10 kk", &units::kOhm, kDe, std::nullopt, AmountProblem::UnknownUnit},
    {"5 V", &units::kOhm, kDe, std::nullopt, AmountProblem::UnknownUnit},
    {"1 kppm", &units::kPpmPerKelvin, kEn, std::nullopt, AmountProblem::UnknownUnit},
    {"10k", &units::kPlain, kEn, std::nullopt, AmountProblem::UnknownUnit},
    {"250m", &units::kMilliwatt, kEn, std::nullopt, AmountProblem::PrefixNeedsUnit},
    {"4m7", &units::kMilliampere, kEn, std::nullopt, AmountProblem::PrefixNeedsUnit},
    {"0.1 kW/mK", &units::kWattPerMetreKelvin, kEn, std::nullopt, AmountProblem::UnknownUnit},
};

TEST(Amount, ReadsNumbersPrefixesAndUnitsOrSaysWhyNot)
{
    for (const AmountCase& c : kAmounts) {
        const auto parsed = ParseAmount(c.text, *c.unit, c.marks);
        if (c.value) {
            ASSERT_TRUE(std::holds_alternative<double>(parsed)) << c.text;
            EXPECT_EQ(std::get<double>(parsed), *c.value) << c.text;
        } else {
            ASSERT_TRUE(std::holds_alternative<AmountError>(parsed)) << c.text << " = " << std::get<double>(parsed);
            EXPECT_EQ(std::get<AmountError>(parsed).problem, c.problem) << c.text;
        }
    }
}

TEST(Amount, NamesTheUnitsAMessageOffers)
{
    EXPECT_EQ(UnitNames(units::kPpmPerKelvin), "ppm/K, ppm");
    EXPECT_EQ(UnitNames(units::kVolt), "an SI prefix and/or V");
    EXPECT_EQ(UnitNames(units::kVolt, true), "ein SI-Präfix und/oder V");
    const auto error = std::get<AmountError>(ParseAmount("3 Ohm", units::kVolt, kEn));
    EXPECT_EQ(error.suffix, "Ohm");
}

}  // namespace
}  // namespace karvento
