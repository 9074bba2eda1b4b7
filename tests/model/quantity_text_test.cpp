// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/quantity_text.hpp"

#include <gtest/gtest.h>

#include <clocale>

#include "model/si_number.hpp"

namespace karvento {
namespace {

TEST(QuantityText, WritesResistancesTheGermanWay)
{
    // Six significant digits with a decimal comma and the prefix that keeps the mantissa below
    // 1000: 999.9999999 rounds to 1000 and moves up to "1 kΩ", and 12.34567 becomes "12,3457 Ω"
    // with trailing zeros dropped.
    const std::pair<double, const char*> cases[] = {
        {9926.2026, "9,9262 kΩ"}, {100.0, "100 Ω"},     {0.0025, "2,5 mΩ"},     {-2.5e-3, "-2,5 mΩ"},
        {1.5e6, "1,5 MΩ"},        {999.9999999, "1 kΩ"},     {12.34567, "12,3457 Ω"}, {0.0, "0 Ω"},
    };
    for (const auto& [ohm, text] : cases) EXPECT_EQ(OhmText(ohm, 6), text) << ohm;
    EXPECT_EQ(GermanNumber(9926.2, 6), "9926,2");
    // A value this small falls back to exponent notation instead of a long run of zeros.
    EXPECT_EQ(GermanNumber(1e-5, 3), "1e-05");
    EXPECT_EQ(ResistanceText(9926.20264L), "9,92620264 kΩ");
}

TEST(QuantityText, WritesATypedSheetResistanceSoThatItReadsBack)
{
    for (const auto& [ohm, text] : {std::pair{4700.0L, "4,7 kΩ"}, std::pair{100.0L, "100 Ω"},
                                    std::pair{0.25L, "0,25 Ω"}, std::pair{123456.0L, "123,456 kΩ"}}) {
        EXPECT_EQ(SheetText(ohm), text);
        // The written text must parse back to exactly the same long double, not just a close
        // value.
        EXPECT_EQ(ParseSheetResistance(SheetText(ohm)), ohm) << text;
    }
}

TEST(QuantityText, SuggestsRoundCellSizes)
{
    const std::pair<double, const char*> cases[] = {
        {30.700000000000003, "40"}, {25.0, "25"}, {24.9, "25"},  {0.3, "0,3"},  {11.0, "12,5"},
        {1000.0, "1000"},           {801.0, "1000"}, {8.0000001, "10"}, {1.3, "1,5"}, {0.0, "?"},
    };
    for (const auto& [um, text] : cases) EXPECT_EQ(RoundCellSizeText(um), text) << um;
}

TEST(QuantityText, IgnoresTheUsersLocale)
{
    // A locale with a decimal comma of its own must not double or drop it.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale installed";
    EXPECT_EQ(OhmText(1234.5, 5), "1,2345 kΩ");
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace karvento
