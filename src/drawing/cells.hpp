// SPDX-License-Identifier: GPL-3.0-or-later
// How the views paint one cell of the grid and the framed area under it.
#pragma once

#include "drawing/surface.hpp"
#include "drawing/colours.hpp"
#include "model/grid_geometry.hpp"
#include "model/material.hpp"

namespace karvento {

// The framed drawing area in the background colour, outlined in the frame
// colour.
void ClearDrawingArea(Surface& surface, const GridGeometry& grid, const ColourScheme& colours);

// Cell (i, j), row j from the bottom, filled in `colour`: one pixel wider and
// taller than the cell, so it covers its left, right and top grid lines and
// the row above the top line. Leaves a clear brush and a pen of `colour`.
void FillCell(Surface& surface, const GridGeometry& grid, int i, int j, Colour colour);

// The colour of a letter written on `fill`: black on light colours, white
// on dark ones.
Colour LetterColour(Colour fill);

// The sign of an electrode cell in the frame colour ("+" or "-"), the letter
// of a terminal cell in black or white (whichever stands out on its
// colour); nothing for the other materials. Leaves the font colour at the
// frame colour.
void DrawCellSign(Surface& surface, const GridGeometry& grid, int i, int j, Material m, const ColourScheme& colours);

// Two rings around cell (i, j) in `colour`, 2 pixels wide: on its grid
// lines and one pixel inside. Leaves a clear brush and a solid pen.
void OutlineCell(Surface& surface, const GridGeometry& grid, int i, int j, Colour colour);

// The outline of the cells i0..i1 × j0..j1 (corners included, any order,
// cut to the grid) in `colour`, 2 pixels wide like OutlineCell.
void OutlineCells(Surface& surface, const GridGeometry& grid, int i0, int j0, int i1, int j1, Colour colour);

// The heated zone's outline in the temperature view: red stands apart from
// every colour of the map and from the hot spot's magenta.
inline constexpr Colour kZoneOutline{255, 0, 0};

}  // namespace karvento
