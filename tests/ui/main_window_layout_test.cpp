// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the grid for a window and the caption that counts its equations.
#include <gtest/gtest.h>

#include "model/grid_geometry.hpp"
#include "ui/main_window_layout.hpp"

namespace karvento {
namespace {

// Each row gives a window size and raster, then the expected right and bottom edges of the drawing
// area, the cell counts nx and ny, the grid's right and bottom pixel, the node count and the whole
// caption. In every row area_right is width − 275 and area_bottom is height − 38; for 1366 × 739
// at raster 16 that is 1091 and 701.
struct LayoutCase {
    int width, height, raster;
    int area_right, area_bottom, nx, ny, grid_right, grid_bottom, node_count;
    const char* caption;
};

class LayoutGridTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutGridTable, GeometryAndCaption)
{
    const LayoutCase& c = GetParam();
    // The grid's right and bottom edges follow from the counts: 10 + 66 · 16 = 1066 and 10 + 42 ·
    // 16 = 682 for the 1366 × 739 row.
    const GridGeometry g = LayoutGeometry(c.width, c.height, c.raster);
    // The area's left and top and the grid's left and top are the same for every window, so they
    // are checked against constants and are not columns of the table.
    EXPECT_EQ(g.area_left, 0);
    EXPECT_EQ(g.area_top, 0);
    EXPECT_EQ(g.area_right, c.area_right);
    EXPECT_EQ(g.area_bottom, c.area_bottom);
    EXPECT_EQ(g.grid_left, 10);
    EXPECT_EQ(g.grid_top, 10);
    EXPECT_EQ(g.nx, c.nx);
    EXPECT_EQ(g.ny, c.ny);
    EXPECT_EQ(g.grid_right, c.grid_right);
    EXPECT_EQ(g.grid_bottom, c.grid_bottom);
    // The node count is (nx + 1) · (ny + 1), one more than the cells each way: 67 · 43 = 2881 for
    // 66 × 42 cells.
    EXPECT_EQ(g.node_count, c.node_count);
    EXPECT_EQ(EquationCountCaption(g), c.caption);
}

// The last two rows keep nx = 101 and ny = 62 while area_bottom grows to 1162 and area_right to
// 2285, so only the area edges follow the window.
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

}  // namespace
}  // namespace karvento
