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
