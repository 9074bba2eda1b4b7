// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/colour_map.hpp"
#include "drawing/density_scale.hpp"
#include "drawing_support.hpp"

namespace karvento {
namespace {

// Relative luminance of an sRGB colour.
double Luminance(Colour c)
{
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The published ends and middle of viridis, and a lightness that rises: by
// more than a little over every eight entries, and never falls by more than
// the rounding to 8 bits does. A shuffled or mistyped row would break it.
TEST(ColourMap, ViridisRunsFromVioletToYellowGettingLighter)
{
    EXPECT_EQ(ViridisEntry(0), (Colour{68, 1, 84}));
    EXPECT_EQ(ViridisEntry(kViridisSize / 2), (Colour{33, 145, 140}));
    EXPECT_EQ(ViridisEntry(kViridisSize - 1), (Colour{253, 231, 37}));
    for (int k = 1; k < kViridisSize; ++k) EXPECT_GT(Luminance(ViridisEntry(k)), Luminance(ViridisEntry(k - 1)) - 5e-4) << k;
    for (int k = 8; k < kViridisSize; ++k) EXPECT_GT(Luminance(ViridisEntry(k)), Luminance(ViridisEntry(k - 8)) + 1e-3) << k;
    EXPECT_EQ(Viridis(-1.0), ViridisEntry(0));
    EXPECT_EQ(Viridis(std::nan("")), ViridisEntry(0));
    EXPECT_EQ(Viridis(2.0), ViridisEntry(kViridisSize - 1));
    EXPECT_EQ(Viridis(0.25), ViridisEntry(64));  // 63.75 rounds up
}

// A 1-row film of resistive cells with the given densities between a Plus
// cell that carries far more current and a Minus cell that carries far less:
// neither may count.
struct Row {
    Arrangement a;
    CurrentField field;
};

Row RowOf(const std::vector<double>& densities)
{
    const int n = static_cast<int>(densities.size());
    Row r;
    r.field.columns = n + 2;
    r.field.rows = 1;
    r.field.cells.resize(static_cast<std::size_t>(n) + 2);
    r.a.quad[0][0] = Material::Plus;
    r.field.cells.front().j = 1000.0L;
    r.a.quad[n + 1][0] = Material::Minus;
    r.field.cells.back().j = 1e-7L;
    for (int k = 0; k < n; ++k) {
        const double d = densities[static_cast<std::size_t>(k)];
        r.a.quad[k + 1][0] = k % 2 ? Material::Wid2 : Material::Wid1;
        r.field.cells[static_cast<std::size_t>(k) + 1].j = d;
        if (d > 0 && (!r.field.peak_current || d > r.field.peak_current->value))
            r.field.peak_current = HotSpot{k + 1, 0, d, 1.0L};
    }
    return r;
}

struct RangeCase {
    const char* name;
    DensityScale scale;
    std::vector<double> densities;
    double low, high;
    std::vector<int> entries;  // the colour map entry of each cell
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class DensityRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(DensityRangeTest, RangeAndColourOfEachCell)
{
    const RangeCase& c = GetParam();
    const Row row = RowOf(c.densities);
    const DensityRange range = DensityRangeOf(row.a, row.field, c.scale);
    EXPECT_EQ(range.scale, c.scale);
    EXPECT_NEAR(range.low, c.low, 1e-12 * c.high);
    EXPECT_DOUBLE_EQ(range.high, c.high);
    for (std::size_t k = 0; k < c.densities.size(); ++k)
        EXPECT_EQ(DensityColour(range, c.densities[k]), ViridisEntry(c.entries[k])) << "cell " << k;
}

constexpr auto kLinear = DensityScale::Linear;
constexpr auto kLog = DensityScale::Logarithmic;

INSTANTIATE_TEST_SUITE_P(
    Cases, DensityRangeTest,
    ::testing::Values(
        // From 0 to the peak: 255 · j / peak, rounded.
        RangeCase{"linear", kLinear, {2.0, 0.8, 0.5, 0.0}, 0.0, 2.0, {255, 102, 64, 0}},
        // Three decades: a third of the map per decade.
        RangeCase{"log", kLog, {1.0, 0.1, 0.01, 0.001}, 0.001, 1.0, {255, 170, 85, 0}},
        // A uniform field spans one decade below it: all cells on top.
        RangeCase{"log uniform", kLog, {0.25, 0.25, 0.25}, 0.025, 0.25, {255, 255, 255}},
        // A dead cell far below is cut at four decades; a cell without
        // current takes the lowest colour and does not set the range.
        RangeCase{"log cut", kLog, {1.0, 1e-9, 1e-3, 0.0}, 1e-4, 1.0, {255, 0, 64, 0}},
        // Without current: a range of 0..1 (0.1..1), all cells lowest.
        RangeCase{"linear no current", kLinear, {0.0, 0.0}, 0.0, 1.0, {0, 0}},
        RangeCase{"log no current", kLog, {0.0, 0.0}, 0.1, 1.0, {0, 0}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

struct TickCase {
    const char* name;
    DensityRange range;
    double factor;
    std::vector<double> ticks;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class DensityTicksTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(DensityTicksTest, RoundNumbersInsideTheRange)
{
    const TickCase& c = GetParam();
    const std::vector<double> ticks = DensityTicks(c.range, c.factor);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (std::size_t k = 0; k < ticks.size(); ++k) EXPECT_NEAR(ticks[k], c.ticks[k], 1e-12 * c.ticks.back()) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DensityTicksTest,
    ::testing::Values(TickCase{"linear", {kLinear, 0.0, 0.25}, 1.0, {0.0, 0.05, 0.1, 0.15, 0.2, 0.25}},
                      TickCase{"linear_in_mm", {kLinear, 0.0, 0.25}, 1000.0, {0, 50, 100, 150, 200, 250}},
                      TickCase{"linear_odd_peak", {kLinear, 0.0, 0.181}, 1.0, {0.0, 0.05, 0.1, 0.15}},
                      TickCase{"log_decades", {kLog, 0.001, 1.0}, 1.0, {0.001, 0.01, 0.1, 1.0}},
                      TickCase{"log_one_decade", {kLog, 0.025, 0.25}, 1.0, {0.05, 0.1, 0.2}},
                      TickCase{"log_wide", {kLog, 2e-4, 0.181}, 1.0, {0.001, 0.01, 0.1}},
                      TickCase{"log_in_mm", {kLog, 0.001, 1.0}, 40.0, {0.1, 1.0, 10.0}},
                      TickCase{"factor_zero", {kLinear, 0.0, 1.0}, 0.0, {}},
                      TickCase{"factor_nan", {kLog, 0.1, 1.0}, std::nan(""), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karvento
