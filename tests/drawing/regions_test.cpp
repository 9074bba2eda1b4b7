// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "drawing/cells.hpp"

#include "drawing/views.hpp"
#include "drawing_support.hpp"

namespace karvento {
namespace {

// The window of the 1920 × 1051 screen at raster 40: grid_left 10 and
// grid_bottom 970.
class RegionsTest : public DrawingTest {
protected:
    void SetUp() override
    {
        LayoutWindow(1920, 1051);
        ASSERT_EQ(g.grid_left, 10);
        ASSERT_EQ(g.grid_bottom, 970);
    }

    // Pixels of the grid's dots: on a vertical grid line at an even distance
    // from grid_top, or on a horizontal one at an even distance from grid_left.
    bool OnGridDot(int x, int y) const
    {
        const int dx = x - g.grid_left, dy = y - g.grid_top;
        const bool vertical = dx % g.raster == 0 && dy % 2 == 0 && y < g.grid_bottom;
        const bool horizontal = dy % g.raster == 0 && dx % 2 == 0 && x < g.grid_right;
        return vertical || horizontal;
    }

    // Checks the square x = 10..50, y = 929..969 of an electrode cell at
    // (0, 0): its material colour except for grid dots, the sign, and column
    // 50 and row 929, which the neighbours (1, 0) and (0, 1) paint afterwards.
    // The sign must be the glyph `text` of height font_height at (text_x,
    // text_y), in `ink` (the frame colour when none is given); returns the
    // number of its pixels.
    int ExpectElectrodeCell(Colour fill, const char* text, int font_height, int text_x, int text_y,
                            std::optional<Colour> ink = std::nullopt)
    {
        Canvas sign(60, 60, fill);
        sign.font.height = font_height;
        sign.TextOut(text_x - 10, text_y - 929, text);
        int glyph_pixels = 0;
        for (int y = 929; y <= 969; ++y) {
            for (int x = 10; x <= 50; ++x) {
                if (OnGridDot(x, y)) {
                    EXPECT_EQ(canvas.pixel(x, y), colours.grid_colour) << x << "," << y;
                } else if (x == 50 || y == 929) {
                    EXPECT_EQ(canvas.pixel(x, y), colours.background_colour) << x << "," << y;
                } else {
                    const bool glyph = sign.pixel(x - 10, y - 929) == kBlack;
                    glyph_pixels += glyph;
                    EXPECT_EQ(canvas.pixel(x, y), glyph ? ink.value_or(colours.frame_colour) : fill) << x << "," << y;
                    if (glyph) {
                        EXPECT_GE(x, text_x);
                        EXPECT_GE(y, text_y);
                        EXPECT_LT(y, text_y + font_height);
                    }
                }
            }
        }
        return glyph_pixels;
    }
};

// A terminal's cell: its own colour and its letter, black on a light colour
// and white on a dark one, in either scheme; every letter a different colour.
TEST_F(RegionsTest, TerminalCellCarriesItsLetterInItsColour)
{
    for (bool light : {true, false}) {
        colours = SetColours(light);
        std::set<std::tuple<int, int, int>> seen;
        for (int k = 0; k < kLetterCount; ++k) {
            const Material m = LetterTerminal(k);
            const Colour fill = colours.material(m);
            EXPECT_TRUE(seen.insert({fill.r, fill.g, fill.b}).second) << k;
            for (Material other : {Material::Iso, Material::Plus, Material::Minus, Material::Wid1, Material::Wid2})
                EXPECT_NE(fill, colours.material(other)) << k;
            a.quad[0][0] = m;
            DrawRegions(canvas, a, g, colours);
            const char letter[2] = {CellCharacter(m), '\0'};
            EXPECT_GT(ExpectElectrodeCell(fill, letter, 25, 22, 937, LetterColour(fill)), 30) << letter << light;
        }
    }
    EXPECT_EQ(LetterColour({255, 204, 0}), kBlack);
    EXPECT_EQ(LetterColour({0, 102, 204}), (Colour{255, 255, 255}));
}

TEST_F(RegionsTest, PlusCellFillsItsSquareAndCarriesItsSign)
{
    a.quad[0][0] = Material::Plus;
    DrawRegions(canvas, a, g, colours);
    const Colour plus = colours.material_colour[1];
    EXPECT_GT(ExpectElectrodeCell(plus, "+", 25, 25, 940), 15);
    // Outside the square no Plus colour: left of x = 10, right of x = 50,
    // above y = 929 and on the bottom grid line y = 970.
    for (int y = 925; y <= 972; ++y) {
        EXPECT_NE(canvas.pixel(9, y), plus);
        EXPECT_NE(canvas.pixel(51, y), plus);
    }
    for (int x = 8; x <= 52; ++x) {
        EXPECT_NE(canvas.pixel(x, 928), plus);
        EXPECT_NE(canvas.pixel(x, 970), plus);
    }
}

TEST_F(RegionsTest, MinusSignSitsAtTheTopEdgeOfItsCell)
{
    a.quad[0][0] = Material::Minus;
    DrawRegions(canvas, a, g, colours);
    EXPECT_GT(ExpectElectrodeCell(colours.material_colour[2], "-", 35, 27, 930), 10);
}

// The last cell drawn, at the top right, keeps its whole square: the column
// of grid_right and the row above grid_top included.
TEST_F(RegionsTest, CellSquareCoversLeftRightAndTopLinesAndTheRowAbove)
{
    const int i = g.nx - 1, j = g.ny - 1;
    a.quad[i][j] = Material::Wid1;
    DrawRegions(canvas, a, g, colours);
    const int left = g.grid_left + i * 40, right = g.grid_right, top = g.grid_top - 1,
              bottom = g.grid_top + 39;
    ASSERT_EQ(top, 9);
    int dots = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) dots += OnGridDot(x, y);
    EXPECT_EQ(CountColour(canvas, colours.material_colour[3], left, top, right, bottom), 41 * 41 - dots);
    EXPECT_EQ(CountColour(canvas, colours.material_colour[3], left - 1, top - 1, right + 1, bottom + 1), 41 * 41 - dots);
}

// Cell squares are raster + 1 wide and tall; where two overlap, the cell
// drawn later (the right one, the upper one) wins.
TEST_F(RegionsTest, OverlappingSquaresGoToTheLaterCell)
{
    a.quad[0][0] = Material::Wid1;
    a.quad[1][0] = Material::Wid2;
    a.quad[0][1] = Material::Wid2;
    DrawRegions(canvas, a, g, colours);
    const Colour wid1 = colours.material_colour[3], wid2 = colours.material_colour[4];
    EXPECT_EQ(canvas.pixel(49, 951), wid1);  // last column that is cell (0, 0)'s alone
    EXPECT_EQ(canvas.pixel(50, 951), wid2);  // the shared column: cell (1, 0)
    EXPECT_EQ(canvas.pixel(91, 951), colours.background_colour);
    EXPECT_EQ(canvas.pixel(31, 930), wid1);  // top grid line of (0, 0) belongs to it
    EXPECT_EQ(canvas.pixel(31, 929), wid2);  // the row above: cell (0, 1)
}

TEST_F(RegionsTest, NoSignsOnOtherMaterialsAndNothingBeyondTheGrid)
{
    a.quad[0][0] = Material::Wid1;
    a.quad[1][0] = Material::Wid2;
    a.quad[g.nx][0] = Material::Plus;  // column nx is never shown
    a.quad[0][g.ny] = Material::Minus; // nor is row ny
    DrawRegions(canvas, a, g, colours);
    // The insides of cells (0, 0), (1, 0), (2, 0), clear of grid lines.
    EXPECT_EQ(CountColour(canvas, colours.material_colour[3], 11, 931, 49, 969), 39 * 39);
    EXPECT_EQ(CountColour(canvas, colours.material_colour[4], 51, 931, 89, 969), 39 * 39);
    EXPECT_EQ(CountColour(canvas, colours.background_colour, 91, 931, 129, 969), 39 * 39);
    EXPECT_EQ(CountColour(canvas, colours.material_colour[1], 0, 0, g.area_right, g.area_bottom), 0);
    EXPECT_EQ(CountColour(canvas, colours.material_colour[2], 0, 0, g.area_right, g.area_bottom), 0);
}

// An all-insulator grid looks like the layout with its grid lines, in either scheme.
TEST_F(RegionsTest, EmptyGridLooksLikeLayoutAndGridLines)
{
    for (const bool light : {true, false}) {
        UseScheme(light);
        Canvas expected(canvas.width(), canvas.height());
        LayoutGrid(expected, g, LayoutGeometry(1920, 1051, a.raster), colours);  // erases the area laid out before
        DrawGridLines(expected, g, colours);
        DrawRegions(canvas, a, g, colours);
        EXPECT_TRUE(canvas.pixels() == expected.pixels()) << light;
    }
}

TEST_F(RegionsTest, LeavesFontHeightPenBrushAndFontColourAsDocumented)
{
    a.quad[0][0] = Material::Plus;
    a.quad[0][1] = Material::Minus;
    canvas.font.height = 13;
    canvas.pen = Pen{Colour{9, 9, 9}, 1, PenStyle::Dot};
    DrawRegions(canvas, a, g, colours);
    EXPECT_EQ(canvas.font.height, 13);
    EXPECT_EQ(canvas.font.colour, colours.frame_colour);
    EXPECT_EQ(canvas.brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.pen.style, PenStyle::Solid);
    EXPECT_EQ(canvas.pen.colour, colours.grid_colour);
    EXPECT_EQ(canvas.pen.width, 1);
}

}  // namespace
}  // namespace karvento
