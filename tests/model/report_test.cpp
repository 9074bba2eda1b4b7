// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report.hpp"

#include <gtest/gtest.h>

#include <clocale>

namespace karvento {
namespace {

// Fixed German lead-in with carriage returns as line breaks; every message starts with it.
const std::string kHead = "Bei der aktuellen Anordnung\rhat der Ersatzwiderstand\rzwischen den Elektroden den Wert\r\r   R_ges = ";

struct Case {
    long double r_total;
    const char* value;
};

// Up to exactly 1000 the value is right-aligned in 12 characters with three decimals in Ohm; above
// that it is divided by 1000 in a 6-character field in kOhm.
const Case kCases[] = {
    {1000.0L, "    1000.000 Ohm"},    // exactly 1000 stays in ohm
    {1000.4L, " 1.000 kOhm"},         // just above switches to kOhm
    {4700.0L, " 4.700 kOhm"},
    {12.3456L, "      12.346 Ohm"},
    {2500000.0L, "2500.000 kOhm"},    // wider than its field, never cut
    {0.0L, "       0.000 Ohm"},
    {123456789012.0L, "123456789.012 kOhm"},
};

TEST(ResistanceMessage, FormatsOhmAndKiloOhm)
{
    for (const Case& c : kCases) EXPECT_EQ(ResistanceMessage(c.r_total), kHead + c.value) << c.value;
}

TEST(ResistanceMessage, IgnoresTheUserLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    const std::string text = ResistanceMessage(12.3456L);
    // The locale is set back to "C" before the comparison, so a failing check cannot leave the
    // German locale active for later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, kHead + "      12.346 Ohm");
}

}  // namespace
}  // namespace karvento
