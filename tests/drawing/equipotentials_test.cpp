// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "drawing/views.hpp"
#include "drawing_support.hpp"

namespace karvento {
namespace {

class EquipotentialsTest : public DrawingTest {
protected:
    // A grid of nx × 2 cells whose potential rises linearly from 0 at the
    // left edge to 1 at the right edge, as a result.
    void LinearResult(int nx)
    {
        LayoutCells(40, nx, 2);
        for (int y = 0; y <= g.ny; ++y)
            for (int x = 0; x <= g.nx; ++x) sol.potential[NodeIndex(g, x, y)] = 3.0L * x / nx;
        sol.plus_node = NodeIndex(g, g.nx, 0);
        sol.r_total = 3;
        sol.result_valid = true;
    }
    std::set<int> BlackColumnsInRow(int y) const
    {
        std::set<int> xs;
        for (int x = 1; x < g.area_right - 1; ++x)
            if (canvas.pixel(x, y) == colours.line_colour) xs.insert(x);
        return xs;
    }
};

// Moves to (grid_left + 140, grid_bottom − 80) and draws to
// (grid_left + 141, grid_bottom − 121): 41 pixels upwards, the first half in
// column grid_left + 140, the rest one to the right.
TEST_F(EquipotentialsTest, CellLineAtRaster40)
{
    LayoutCells(40, 5, 4);
    Canvas c(canvas.width(), canvas.height(), kGrey);
    DrawCellLine(c, g, 3.5, 2, 3.5, 3);
    const int x = g.grid_left + 140, y = g.grid_bottom - 80;
    EXPECT_EQ(c.pen_x(), x + 1);
    EXPECT_EQ(c.pen_y(), g.grid_bottom - 121);
    EXPECT_EQ(CountColour(c, kBlack, 0, 0, c.width() - 1, c.height() - 1), 41);
    EXPECT_EQ(CountColour(c, kBlack, x, y - 20, x, y), 21);
    EXPECT_EQ(CountColour(c, kBlack, x + 1, y - 40, x + 1, y - 21), 20);
    EXPECT_EQ(c.pixel(x + 1, y - 41), kGrey);
}

// A line of zero length paints its one pixel; pixel positions exactly half
// way between two pixels go to the even one.
TEST_F(EquipotentialsTest, CellPointsRoundHalfToEven)
{
    LayoutCells(16, 3, 3);  // nx + 1 = ny + 1 = 4: the viewport scaling is exact
    const std::pair<double, int> cases[] = {{1 / 32.0, 0}, {3 / 32.0, 2}, {5 / 32.0, 2}, {7 / 32.0, 4}, {0.25, 4}};
    for (const auto& [units, pixels] : cases) {
        Canvas c(canvas.width(), canvas.height(), kGrey);
        DrawCellLine(c, g, units, units, units, units);
        EXPECT_EQ(CountColour(c, kBlack, 0, 0, c.width() - 1, c.height() - 1), 1) << units;
        EXPECT_EQ(c.pixel(g.grid_left + pixels, g.grid_bottom - pixels), kBlack) << units;
    }
}

// 5 lines lie at the levels k/6, 25 at k/26: with a potential linear in x
// they stand at x = nx·k/(n+1) cells. Row grid_bottom − 11 crosses only the
// lower halves of the line pieces of row 0, which keep to the pixel column
// of their lower end.
TEST_F(EquipotentialsTest, LinesLieAtEqualFractionsOfTheVoltage)
{
    for (const int n : {5, 25}) {
        LinearResult(5);
        a.line_count = static_cast<std::uint16_t>(n);
        DrawEquipotentials(canvas, a, g, colours, sol);
        std::set<int> expected;
        for (int k = 1; k <= n; ++k) expected.insert(g.grid_left + static_cast<int>(std::lround(200.0 * k / (n + 1))));
        EXPECT_EQ(BlackColumnsInRow(g.grid_bottom - 11), expected) << n;
        // The stroke across the first piece at mid-height, from 0.15 cells
        // (6 pixels) right of it to 6 pixels left, ending one pixel higher:
        // 11 pixels, the first 6 on its start row.
        const int x1 = *expected.begin(), y = g.grid_bottom - 20;
        EXPECT_EQ(CountColour(canvas, colours.line_colour, x1 + 1, y, x1 + 6, y), 6) << n;
        EXPECT_EQ(CountColour(canvas, colours.line_colour, x1 - 4, y - 1, x1, y - 1), 5) << n;
        EXPECT_EQ(canvas.pixel(x1 - 5, y - 1), colours.background_colour) << n;
    }
}

TEST_F(EquipotentialsTest, ReplacesTheNetworkViewAndLeavesASolidPenInLineColour)
{
    UseScheme(false);
    LinearResult(5);
    a.line_count = 10;
    Canvas fresh = canvas;
    DrawEquipotentials(fresh, a, g, colours, sol);

    ASSERT_TRUE(DrawNetwork(canvas, a, g, colours, [](const std::string&) {}));
    canvas.pen.style = PenStyle::Dot;
    DrawEquipotentials(canvas, a, g, colours, sol);
    EXPECT_TRUE(canvas.pixels() == fresh.pixels());
    EXPECT_EQ(canvas.pen.style, PenStyle::Solid);
    EXPECT_EQ(canvas.pen.width, 1);
    EXPECT_EQ(canvas.pen.colour, kWhite);
    EXPECT_EQ(colours.line_colour, kWhite);
}

}  // namespace
}  // namespace karvento
