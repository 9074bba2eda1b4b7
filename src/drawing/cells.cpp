// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cells.hpp"

namespace karvento {

void ClearDrawingArea(Canvas& canvas, const GridGeometry& s, const ColourScheme& colours)
{
    canvas.brush = Brush{colours.background_colour, BrushStyle::Solid};
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.colour = colours.frame_colour;
    canvas.pen.width = 1;
    canvas.Rectangle(s.area_left, s.area_top, s.area_right, s.area_bottom);
}

void FillCell(Canvas& canvas, const GridGeometry& s, int i, int j, Colour colour)
{
    const int r = s.raster;
    const int x = s.grid_left + i * r;
    canvas.pen.colour = colour;
    canvas.brush = Brush{colour, BrushStyle::Solid};
    canvas.Rectangle(x, s.grid_bottom - j * r, x + r + 1, s.grid_bottom - (j + 1) * r - 1);
    canvas.brush.style = BrushStyle::Clear;
}

void DrawCellSign(Canvas& canvas, const GridGeometry& s, int i, int j, Material m, const ColourScheme& colours)
{
    const int r = s.raster;
    const int x = s.grid_left + i * r;
    const int saved_height = canvas.font.height;
    canvas.font.colour = colours.frame_colour;
    if (m == Material::Plus) {
        canvas.font.height = (5 * r) / 8;
        canvas.TextOut(x + (6 * r) / 16, s.grid_bottom - j * r - (6 * r) / 8, "+");
    }
    if (m == Material::Minus) {
        canvas.font.height = (7 * r) / 8;
        canvas.TextOut(x + (7 * r) / 16, s.grid_bottom - (j + 1) * r, "-");
    }
    canvas.font.height = saved_height;
}

}  // namespace karvento
