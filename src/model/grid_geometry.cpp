// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/grid_geometry.hpp"

#include <algorithm>
#include <string>

namespace karvento {

GridGeometry LayoutGeometry(int window_width, int window_height, int raster)
{
    // A raster of 0 would divide by zero in the cell counts below, and a negative one would give
    // negative counts.
    if (raster <= 0) throw RangeError("Rasterabstand " + std::to_string(raster));
    GridGeometry g;
    g.raster = checked_narrow<std::uint16_t>(raster);
    g.area_left = 0;
    g.area_top = 0;
    // A window narrower than kAreaRightMargin gives a negative value here, which checked_narrow
    // refuses with the RangeError the header promises.
    g.area_right = checked_narrow<std::uint16_t>(window_width - kAreaRightMargin);
    g.area_bottom = checked_narrow<std::uint16_t>(window_height - kAreaBottomMargin);
    g.grid_left = checked_narrow<std::uint16_t>(g.area_left + kGridMargin);
    g.grid_top = checked_narrow<std::uint16_t>(g.area_top + kGridMargin);
    // quad and the nodal arrays hold at most 101 × 62 cells: a larger window
    // gets the largest grid they admit.
    g.nx = static_cast<std::uint16_t>(
        std::min<int>(checked_narrow<std::uint16_t>(((g.area_right - kGridMargin) - g.grid_left) / raster), kMaxNx));
    g.ny = static_cast<std::uint16_t>(
        std::min<int>(checked_narrow<std::uint16_t>(((g.area_bottom - kGridMargin) - g.grid_top) / raster), kMaxNy));
    // (nx + 1) · (ny + 1) corners, at most 102 · 63 = 6426 = kMaxNodes at the 101 × 62 cap.
    g.node_count = NodeCount(g.nx, g.ny);
    // Because nx was rounded down, grid_right stays at least kGridMargin inside area_right.
    g.grid_right = checked_narrow<std::uint16_t>(g.grid_left + g.nx * raster);
    g.grid_bottom = checked_narrow<std::uint16_t>(g.grid_top + g.ny * raster);
    return g;
}

// This is the inverse of LayoutGeometry. For example, nx 35 at raster 20 gives 700 + 20 + 275 =
// 995, and LayoutGeometry(995, …, 20) gives (720 − 20) / 20 = 35 cells again.
int WindowWidthForGrid(int nx, int raster) { return nx * raster + 2 * kGridMargin + kAreaRightMargin; }
int WindowHeightForGrid(int ny, int raster) { return ny * raster + 2 * kGridMargin + kAreaBottomMargin; }

GridGeometry GeometryForGrid(int nx, int ny, int raster)
{
    // The check comes first so that the kMaxNx/kMaxNy cap in LayoutGeometry cannot quietly shrink
    // an oversized grid.
    if (nx < 1 || nx > kMaxNx || ny < 1 || ny > kMaxNy)
        throw RangeError("Ein Gitter von " + std::to_string(nx) + " × " + std::to_string(ny) +
                         " Zellen ist unzulässig");
    return LayoutGeometry(WindowWidthForGrid(nx, raster), WindowHeightForGrid(ny, raster), raster);
}

}  // namespace karvento
