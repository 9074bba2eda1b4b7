// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "drawing_support.hpp"

namespace karvento {
namespace {

// A change of scheme: the next layout erases the area it laid out before.
TEST_F(DrawingTest, LayoutAloneShowsTheFrameOnTheBackgroundAndLeavesAClearBrush)
{
    LayoutCells(40, 3, 2);
    UseScheme(false);
    Relayout();
    // Area 0..area_right-1 × 0..area_bottom-1: white frame, black inside.
    const int w = g.area_right, h = g.area_bottom;
    EXPECT_EQ(CountColour(canvas, kWhite, 0, 0, w - 1, h - 1), 2 * w + 2 * h - 4);
    EXPECT_EQ(CountColour(canvas, kBlack, 1, 1, w - 2, h - 2), (w - 2) * (h - 2));
    // The window outside the area is not drawn on.
    EXPECT_EQ(CountColour(canvas, kWhite, w, 0, w, h), h + 1);
    EXPECT_EQ(canvas.brush.style, BrushStyle::Clear);
    EXPECT_EQ(canvas.pen.colour, kWhite);
    EXPECT_EQ(canvas.pen.width, 1);
}

TEST_F(DrawingTest, LayoutErasesThePreviousArea)
{
    LayoutCells(40, 3, 2);
    canvas.brush = Brush{Colour{1, 2, 3}, BrushStyle::Solid};
    canvas.Rectangle(0, 0, g.area_right + 5, g.area_bottom + 5);
    a.raster = 20;  // a smaller grid in the same window
    Relayout();
    EXPECT_EQ(g.nx, 6);
    EXPECT_EQ(g.ny, 4);
    const int w = g.area_right, h = g.area_bottom;
    EXPECT_EQ(CountColour(canvas, kWhite, 1, 1, w - 2, h - 2), (w - 2) * (h - 2));
    EXPECT_EQ(CountColour(canvas, kBlack, 0, 0, w - 1, h - 1), 2 * w + 2 * h - 4);
    // Beyond the old area's rectangle the earlier paint stays.
    EXPECT_EQ(canvas.pixel(w, h), (Colour{1, 2, 3}));
}

// Dots on every even pixel of each line from its start; the vertical lines
// stop one short of grid_bottom and the horizontal ones of grid_right.
TEST_F(DrawingTest, GridLinesAreDottedAndEndOneShort)
{
    LayoutCells(40, 3, 2);
    DrawGridLines(canvas, g, colours);
    const int gl = g.grid_left, gt = g.grid_top, gr = g.grid_right, gb = g.grid_bottom;
    for (int a = 0; a <= 3; ++a) {
        EXPECT_EQ(canvas.pixel(gl + 40 * a, gt), kBlack);
        EXPECT_EQ(canvas.pixel(gl + 40 * a, gt + 1), kWhite);
        EXPECT_EQ(canvas.pixel(gl + 40 * a, gb - 2), kBlack);
        EXPECT_EQ(canvas.pixel(gl + 40 * a, gb + 1), kWhite);
    }
    for (int b = 0; b <= 2; ++b) {
        EXPECT_EQ(canvas.pixel(gl + 1, gt + 40 * b), kWhite);
        EXPECT_EQ(canvas.pixel(gr - 2, gt + 40 * b), kBlack);
        EXPECT_EQ(canvas.pixel(gr + 1, gt + 40 * b), kWhite);
    }
    // The bottom-right corner belongs to neither family's lines.
    EXPECT_EQ(canvas.pixel(gr, gb), kWhite);
    // 4 vertical lines of 80 pixels, 3 horizontal of 120, every second pixel
    // painted; the 3 × 2 crossings that both paint count once.
    EXPECT_EQ(CountColour(canvas, kBlack, 1, 1, g.area_right - 2, g.area_bottom - 2),
              4 * 40 + 3 * 60 - 6);
    EXPECT_EQ(canvas.pen.style, PenStyle::Solid);
    EXPECT_EQ(canvas.pen.colour, colours.grid_colour);
}

TEST_F(DrawingTest, ColourSchemes)
{
    EXPECT_EQ(colours.background_colour, kWhite);
    EXPECT_EQ(colours.frame_colour, kBlack);
    EXPECT_EQ(colours.material_colour[1], (Colour{255, 84, 0}));
    EXPECT_EQ(colours.material_colour[2], (Colour{0, 171, 255}));
    EXPECT_EQ(colours.material_colour[3], (Colour{204, 255, 102}));
    EXPECT_EQ(colours.material_colour[4], (Colour{255, 120, 222}));
    UseScheme(false);
    EXPECT_EQ(colours.background_colour, kBlack);
    EXPECT_EQ(colours.frame_colour, kWhite);
    EXPECT_EQ(colours.line_colour, kWhite);
    EXPECT_EQ(colours.grid_colour, kWhite);
    EXPECT_EQ(colours.material_colour[0], kBlack);
    EXPECT_EQ(colours.material_colour[1], (Colour{255, 0, 0}));
    EXPECT_EQ(colours.material_colour[2], (Colour{0, 0, 255}));
    EXPECT_EQ(colours.material_colour[3], (Colour{0, 175, 0}));
    EXPECT_EQ(colours.material_colour[4], (Colour{230, 4, 255}));
}

}  // namespace
}  // namespace karvento
