// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cells.hpp"

#include <algorithm>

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

void OutlineCell(Surface& canvas, const GridGeometry& s, int i, int j, Colour colour)
{
    const int r = s.raster;
    const int left = s.grid_left + i * r, top = s.grid_bottom - (j + 1) * r;
    canvas.pen = Pen{colour, 1, PenStyle::Solid};
    canvas.brush.style = BrushStyle::Clear;
    canvas.Rectangle(left, top, left + r + 1, top + r + 1);
    canvas.Rectangle(left + 1, top + 1, left + r, top + r);
}

void OutlineCells(Surface& canvas, const GridGeometry& s, int i0, int j0, int i1, int j1, Colour colour)
{
    const int a0 = std::clamp(std::min(i0, i1), 0, s.nx - 1), a1 = std::clamp(std::max(i0, i1), 0, s.nx - 1);
    const int b0 = std::clamp(std::min(j0, j1), 0, s.ny - 1), b1 = std::clamp(std::max(j0, j1), 0, s.ny - 1);
    const int r = s.raster;
    const int left = s.grid_left + a0 * r, top = s.grid_bottom - (b1 + 1) * r;
    const int right = s.grid_left + (a1 + 1) * r, bottom = s.grid_bottom - b0 * r;
    canvas.pen = Pen{colour, 1, PenStyle::Solid};
    canvas.brush.style = BrushStyle::Clear;
    canvas.Rectangle(left, top, right + 1, bottom + 1);
    canvas.Rectangle(left + 1, top + 1, right, bottom);
}

}  // namespace karvento
