#include <gtest/gtest.h>

#include "drawing_support.hpp"

namespace karvento {
namespace {

struct LayoutCase {
    int width, height, raster;
    int area_right, area_bottom, nx, ny, grid_right, grid_bottom, node_count;
    const char* caption;
};

class LayoutGridTable : public DrawingTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutGridTable, GeometryAndCaption)
{
    const LayoutCase& c = GetParam();
    s.raster = static_cast<std::uint16_t>(c.raster);
    LayoutWindow(c.width, c.height);
    EXPECT_EQ(s.area_left, 0);
    EXPECT_EQ(s.area_top, 0);
    EXPECT_EQ(s.area_right, c.area_right);
    EXPECT_EQ(s.area_bottom, c.area_bottom);
    EXPECT_EQ(s.grid_left, 10);
    EXPECT_EQ(s.grid_top, 10);
    EXPECT_EQ(s.nx, c.nx);
    EXPECT_EQ(s.ny, c.ny);
    EXPECT_EQ(s.grid_right, c.grid_right);
    EXPECT_EQ(s.grid_bottom, c.grid_bottom);
    EXPECT_EQ(s.node_count, c.node_count);
    EXPECT_EQ(caption, c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LayoutGridTable,
    ::testing::Values(
        LayoutCase{1920, 1051, 16, 1645, 1013, 101, 62, 1626, 1002, 6426,
                   "Bei einem Rasterabstand von 16  Pixel sind    102 * 63 = 6426   Gleichungen  zu lösen."},
        LayoutCase{1366, 739, 16, 1091, 701, 66, 42, 1066, 682, 2881,
                   "Bei einem Rasterabstand von 16  Pixel sind    67 * 43 = 2881   Gleichungen  zu lösen."},
        LayoutCase{1366, 739, 40, 1091, 701, 26, 17, 1050, 690, 486,
                   "Bei einem Rasterabstand von 40  Pixel sind    27 * 18 = 486    Gleichungen  zu lösen."},
        // 1000 equations: no trailing blank; 999: one; 12: two.
        LayoutCase{919, 442, 16, 644, 404, 39, 24, 634, 394, 1000,
                   "Bei einem Rasterabstand von 16  Pixel sind    40 * 25 = 1000   Gleichungen  zu lösen."},
        LayoutCase{711, 634, 16, 436, 596, 26, 36, 426, 586, 999,
                   "Bei einem Rasterabstand von 16  Pixel sind    27 * 37 = 999    Gleichungen  zu lösen."},
        LayoutCase{475, 178, 60, 200, 140, 3, 2, 190, 130, 12,
                   "Bei einem Rasterabstand von 60  Pixel sind    4 * 3 = 12     Gleichungen  zu lösen."},
        // Windows beyond the capacity of the grid arrays get 101 × 62 cells.
        LayoutCase{1920, 1200, 16, 1645, 1162, 101, 62, 1626, 1002, 6426,
                   "Bei einem Rasterabstand von 16  Pixel sind    102 * 63 = 6426   Gleichungen  zu lösen."},
        LayoutCase{2560, 1440, 16, 2285, 1402, 101, 62, 1626, 1002, 6426,
                   "Bei einem Rasterabstand von 16  Pixel sind    102 * 63 = 6426   Gleichungen  zu lösen."}));

// A change of scheme: the next layout erases the area it laid out before.
TEST_F(DrawingTest, LayoutAloneShowsTheFrameOnTheBackgroundAndLeavesAClearBrush)
{
    LayoutCells(40, 3, 2);
    s.light_background = false;
    SetColours(s);
    LayoutGrid(s, canvas, canvas.width(), canvas.height());
    // Area 0..area_right-1 × 0..area_bottom-1: white frame, black inside.
    const int w = s.area_right, h = s.area_bottom;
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
    canvas.Rectangle(0, 0, s.area_right + 5, s.area_bottom + 5);
    s.raster = 20;  // a smaller grid in the same window
    LayoutGrid(s, canvas, canvas.width(), canvas.height());
    EXPECT_EQ(s.nx, 6);
    EXPECT_EQ(s.ny, 4);
    const int w = s.area_right, h = s.area_bottom;
    EXPECT_EQ(CountColour(canvas, kWhite, 1, 1, w - 2, h - 2), (w - 2) * (h - 2));
    EXPECT_EQ(CountColour(canvas, kBlack, 0, 0, w - 1, h - 1), 2 * w + 2 * h - 4);
    // Beyond the old area's rectangle the earlier paint stays.
    EXPECT_EQ(canvas.pixel(w, h), (Colour{1, 2, 3}));
}

TEST_F(DrawingTest, LayoutRefusesAWindowTooSmallAndKeepsTheOldGeometry)
{
    LayoutCells(40, 3, 2);
    EXPECT_THROW(LayoutGrid(s, canvas, 200, 500), RangeError);
    EXPECT_EQ(s.area_right, 3 * 40 + 20);
    EXPECT_EQ(s.nx, 3);
    EXPECT_EQ(s.ny, 2);
    EXPECT_EQ(s.node_count, 12);
}

// Dots on every even pixel of each line from its start; the vertical lines
// stop one short of grid_bottom and the horizontal ones of grid_right.
TEST_F(DrawingTest, GridLinesAreDottedAndEndOneShort)
{
    LayoutCells(40, 3, 2);
    DrawGridLines(s, canvas);
    const int gl = s.grid_left, gt = s.grid_top, gr = s.grid_right, gb = s.grid_bottom;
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
    EXPECT_EQ(CountColour(canvas, kBlack, 1, 1, s.area_right - 2, s.area_bottom - 2),
              4 * 40 + 3 * 60 - 6);
    EXPECT_EQ(canvas.pen.style, PenStyle::Solid);
    EXPECT_EQ(canvas.pen.colour, s.grid_colour);
}

TEST_F(DrawingTest, ColourSchemes)
{
    SetColours(s);
    EXPECT_EQ(s.background_colour, kWhite);
    EXPECT_EQ(s.frame_colour, kBlack);
    EXPECT_EQ(s.material_colour[1], (Colour{255, 84, 0}));
    EXPECT_EQ(s.material_colour[2], (Colour{0, 171, 255}));
    EXPECT_EQ(s.material_colour[3], (Colour{204, 255, 102}));
    EXPECT_EQ(s.material_colour[4], (Colour{255, 120, 222}));
    s.light_background = false;
    SetColours(s);
    EXPECT_EQ(s.background_colour, kBlack);
    EXPECT_EQ(s.frame_colour, kWhite);
    EXPECT_EQ(s.line_colour, kWhite);
    EXPECT_EQ(s.grid_colour, kWhite);
    EXPECT_EQ(s.material_colour[0], kBlack);
    EXPECT_EQ(s.material_colour[1], (Colour{255, 0, 0}));
    EXPECT_EQ(s.material_colour[2], (Colour{0, 0, 255}));
    EXPECT_EQ(s.material_colour[3], (Colour{0, 175, 0}));
    EXPECT_EQ(s.material_colour[4], (Colour{230, 4, 255}));
}

}  // namespace
}  // namespace karvento
