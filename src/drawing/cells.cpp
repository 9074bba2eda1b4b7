// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cells.hpp"

namespace karvento {

void ClearDrawingArea(Surface& surface, const GridGeometry& s, const ColourScheme& colours)
{
    surface.brush = Brush{colours.background_colour, BrushStyle::Solid};
    surface.pen.style = PenStyle::Solid;
    surface.pen.colour = colours.frame_colour;
    surface.pen.width = 1;
    surface.Rectangle(s.area_left, s.area_top, s.area_right, s.area_bottom);
}

void FillCell(Surface& surface, const GridGeometry& s, int i, int j, Colour colour)
{
    const int r = s.raster;
    const int x = s.grid_left + i * r;
    surface.pen.colour = colour;
    surface.brush = Brush{colour, BrushStyle::Solid};
    surface.Rectangle(x, s.grid_bottom - j * r, x + r + 1, s.grid_bottom - (j + 1) * r - 1);
    surface.brush.style = BrushStyle::Clear;
}

void DrawCellSign(Surface& surface, const GridGeometry& s, int i, int j, Material m, const ColourScheme& colours)
{
    const int r = s.raster;
    const int x = s.grid_left + i * r;
    const int saved_height = surface.font.height;
    surface.font.colour = colours.frame_colour;
    if (m == Material::Plus) {
        surface.font.height = (5 * r) / 8;
        surface.TextOut(x + (6 * r) / 16, s.grid_bottom - j * r - (6 * r) / 8, "+");
    }
    if (m == Material::Minus) {
        surface.font.height = (7 * r) / 8;
        surface.TextOut(x + (7 * r) / 16, s.grid_bottom - (j + 1) * r, "-");
    }
    surface.font.height = saved_height;
}

}  // namespace karvento
