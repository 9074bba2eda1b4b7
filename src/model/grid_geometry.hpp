// SPDX-License-Identifier: GPL-3.0-or-later
// Where the drawing area and the grid of cells lie in the main window, and
// how many cells and grid corners there are: a pure function of the
// window's outer size and the raster.
#pragma once

#include <cstdint>

#include "model/arrangement.hpp"

namespace karvento {

// The drawing area ends this far left of the window's right edge and this
// far above its bottom edge (the control column and the window's frame).
inline constexpr int kAreaRightMargin = 275;
inline constexpr int kAreaBottomMargin = 38;
// The grid starts this far inside the area and keeps at least this much to
// its right and bottom edges.
inline constexpr int kGridMargin = 10;

// Nodal arrays: indices 0..6426, nodes 1..6426.
inline constexpr int kNodeCapacity = 6427;
inline constexpr int kMaxNodes = kNodeCapacity - 1;

// Grid corners of an nx × ny grid: the nodes of its network.
inline constexpr std::int32_t NodeCount(int nx, int ny) { return (nx + 1) * (ny + 1); }
static_assert(NodeCount(kMaxNx, kMaxNy) == kMaxNodes);

// In client pixels of the main window.
struct GridGeometry {
    std::uint16_t raster = 0;  // side of a cell
    std::uint16_t nx = 0, ny = 0;
    std::int32_t node_count = 0;
    std::uint16_t area_left = 0, area_top = 0, area_right = 0, area_bottom = 0;
    std::uint16_t grid_left = 0, grid_top = 0, grid_right = 0, grid_bottom = 0;

    friend bool operator==(const GridGeometry&, const GridGeometry&) = default;
};

// The layout of a window of outer size width × height at `raster`: the
// largest whole number of cells between the margins, at most 101 × 62 (the
// capacity of quad and of the nodal arrays). A value outside 0..65535
// throws RangeError.
GridGeometry LayoutGeometry(int window_width, int window_height, int raster);

// The outer size of the window whose layout gives a grid of nx × ny cells at
// `raster` (with the smallest right and bottom margins).
int WindowWidthForGrid(int nx, int raster);
int WindowHeightForGrid(int ny, int raster);

// The layout of that window; refuses grids beyond the capacity (RangeError).
GridGeometry GeometryForGrid(int nx, int ny, int raster);

// Node index of grid corner (x, y), y counted from the bottom.
inline std::int32_t NodeIndex(const GridGeometry& g, int x, int y) { return x + 1 + (g.nx + 1) * y; }

}  // namespace karvento
