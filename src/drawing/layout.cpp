// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/layout.hpp"

namespace karvento {

namespace {

// The five materials, then the terminals A … H in colours of their own,
// apart from the others' and from each other.
constexpr ColourScheme kLightScheme{
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    {{{255, 255, 255}, {255, 84, 0}, {0, 171, 255}, {204, 255, 102}, {255, 120, 222},
      {255, 204, 0}, {153, 102, 255}, {0, 170, 140}, {204, 0, 102}, {153, 102, 51}, {0, 102, 204},
      {128, 128, 0}, {128, 128, 128}}}};

// Holds the same entries in the same order as kLightScheme: the first four scheme colours and the
// first material colour swap black and white, and some material colours differ so that they stand
// out on black.
constexpr ColourScheme kDarkScheme{
    {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
    {{{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 175, 0}, {230, 4, 255},
      {255, 204, 0}, {153, 102, 255}, {0, 200, 170}, {255, 51, 153}, {191, 128, 64}, {64, 156, 255},
      {170, 170, 0}, {160, 160, 160}}}};

}  // namespace

// Returns a copy of one of the two constant schemes; nothing is computed.
ColourScheme SetColours(bool light_background) { return light_background ? kLightScheme : kDarkScheme; }

void LayoutGrid(Surface& surface, const GridGeometry& previous, const GridGeometry& grid, const ColourScheme& colours)
{
    // The solid brush comes first so that the first rectangle erases the previous area with its
    // frame. An all-zero previous geometry gives an empty rectangle, so nothing is erased.
    surface.brush = Brush{colours.background_colour, BrushStyle::Solid};
    surface.pen.colour = colours.frame_colour;
    surface.pen.width = 1;
    surface.Rectangle(previous.area_left, previous.area_top, previous.area_right, previous.area_bottom);
    // With a clear brush, the second rectangle paints only the frame. Callers rely on this clear
    // brush afterwards.
    surface.brush.style = BrushStyle::Clear;
    surface.Rectangle(grid.area_left, grid.area_top, grid.area_right, grid.area_bottom);
}

void DrawGridLines(Surface& surface, const GridGeometry& g, const ColourScheme& colours)
{
    // Dotting restarts at every MoveTo, so each grid line starts its own on/off pattern at its top
    // or left end.
    surface.pen.style = PenStyle::Dot;
    surface.pen.colour = colours.grid_colour;
    surface.pen.width = 1;
    // There are nx + 1 vertical lines, one on every cell boundary including both outer edges. For
    // example, raster 10 and nx 3 give x = left, left + 10, left + 20, left + 30.
    for (int a = 0; a <= g.nx; ++a) {
        const int x = g.grid_left + a * g.raster;
        surface.MoveTo(x, g.grid_top);
        surface.LineTo(x, g.grid_bottom);
    }
    for (int b = 0; b <= g.ny; ++b) {
        const int y = g.grid_top + b * g.raster;
        surface.MoveTo(g.grid_left, y);
        surface.LineTo(g.grid_right, y);
    }
    // Restores the solid pen that later drawing expects.
    surface.pen.style = PenStyle::Solid;
}

}  // namespace karvento
