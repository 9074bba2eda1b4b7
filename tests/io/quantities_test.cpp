// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/quantities.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "model/format.hpp"

namespace karvento {
namespace {

TEST(WithPrefix, OneToThreeDigitsBeforeThePoint)
{
    struct Case {
        Extended value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {1234.56789L, 6, "1.23457 kΩ"},
        {999.9996L, 6, "1 kΩ"},          // rounds up into the next prefix
        {2.0L, 18, "2 Ω"},
        {0.82L, 3, "820 mΩ"},
        {47e6L, 4, "47 MΩ"},
        {12.5e-6L, 3, "12.5 µΩ"},
        {-1500.0L, 2, "-1.5 kΩ"},
        {100.0L, 1, "100 Ω"},
        {1e-15L, 3, "0.001 pΩ"},        // below the smallest prefix
        {2.5e15L, 3, "2500 TΩ"},        // above the largest
        {0.0L, 6, "0 Ω"},
        {std::numeric_limits<Extended>::infinity(), 6, "–"},
        {std::numeric_limits<Extended>::quiet_NaN(), 6, "–"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithPrefix(c.value, c.digits, "Ω"), c.text) << c.text;
}

// Full precision: the digits are those printf gives the value itself, not
// those of the value divided by a power of 1000.
TEST(WithPrefix, KeepsEighteenDigitsOfTheValue)
{
    for (const Extended r : {2.47500000000000000104L, 1234.5678901234567891L, 0.001234567890123456789L,
                             98765432.109876543210L}) {
        std::string expected = FormatC("%.17Le", r);
        expected = expected.substr(0, expected.find('e'));
        expected.erase(expected.find('.'), 1);
        while (expected.back() == '0') expected.pop_back();
        std::string digits;
        for (const char c : WithPrefix(r, 18, "Ω"))
            if (c >= '0' && c <= '9') digits += c;
        digits.erase(0, digits.find_first_not_of('0'));
        EXPECT_EQ(digits, expected) << WithPrefix(r, 18, "Ω");
    }
}

TEST(LengthText, MicrometresBelowAMillimetre)
{
    EXPECT_EQ(LengthText(50), "50 µm");
    EXPECT_EQ(LengthText(999), "999 µm");
    EXPECT_EQ(LengthText(1000), "1 mm");
    EXPECT_EQ(LengthText(2500), "2.5 mm");
    EXPECT_EQ(LengthText(0.5), "0.5 µm");
}

}  // namespace
}  // namespace karvento
