// SPDX-License-Identifier: GPL-3.0-or-later
// The framed drawing area and its grid of cells.
#pragma once

#include "drawing/surface.hpp"
#include "drawing/colours.hpp"
#include "model/grid_geometry.hpp"

namespace karvento {

// Erases the previous drawing area (nothing before the first layout, when
// all its corners are 0) and draws the frame of the new one. Leaves a clear
// brush and a pen of frame_colour.
void LayoutGrid(Surface& surface, const GridGeometry& previous, const GridGeometry& grid, const ColourScheme& colours);

// Dotted grid lines over whatever the area shows. Leaves the pen solid.
void DrawGridLines(Surface& surface, const GridGeometry& grid, const ColourScheme& colours);

}  // namespace karvento
