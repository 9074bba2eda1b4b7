// SPDX-License-Identifier: GPL-3.0-or-later
// A laser cut's path drawn over the region view: the cells it turns into
// insulator, in the order of cutting.
#pragma once

#include <utility>
#include <vector>

#include "drawing/surface.hpp"
#include "drawing/colours.hpp"
#include "model/grid_geometry.hpp"

namespace karvento {

// The colour of the kerf: neither a material's nor the background's in
// either scheme.
inline constexpr Colour kKerfColour{90, 90, 90};
inline constexpr Colour kKerfStartColour{200, 0, 0};

// Fills each cell (column, row) of the path with the kerf colour, inset by
// a quarter cell so the material around it stays visible, and the first
// cell with the start colour; cells outside the grid are left out.
void DrawCutPath(Surface& surface, const GridGeometry& grid, const std::vector<std::pair<int, int>>& cells);

// The colour that marks cells a refusal is about (touching electrodes):
// neither a material's nor the background's in either scheme.
inline constexpr Colour kMarkColour{255, 0, 255};

// Frames each cell (column, row) with a line two pixels wide in the mark
// colour, just inside the cell; cells outside the grid are left out.
void DrawMarkedCells(Surface& surface, const GridGeometry& grid, const std::vector<std::pair<int, int>>& cells);

}  // namespace karvento
