// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cells.hpp"

#include <algorithm>
#include <cmath>

namespace karvento {

Colour LetterColour(Colour fill)
{
    // Relative luminance of the fill (sRGB, linearised), against the level
    // at which black and white text contrast equally.
    const auto linear = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(fill.r) + 0.7152 * linear(fill.g) + 0.0722 * linear(fill.b);
    // Mid grey (128, 128, 128) linearises to about 0.216 in each channel, so luminance is 0.216 >
    // 0.179 and the letter is black; pure blue gives 0.0722 and white.
    return luminance > 0.179 ? Colour{0, 0, 0} : Colour{255, 255, 255};
}

void ClearDrawingArea(Surface& surface, const GridGeometry& s, const ColourScheme& colours)
{
    // The solid brush and the frame pen stay on the surface after this call.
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
    // The first y is the cell's bottom grid line and the second is one row above its top line:
    // with r = 20, grid_left = 10, grid_bottom = 200 and cell (2, 0) this is (50, 200, 71, 179).
    // The pen has the fill colour, so the outline blends into the fill.
    surface.Rectangle(x, s.grid_bottom - j * r, x + r + 1, s.grid_bottom - (j + 1) * r - 1);
    surface.brush.style = BrushStyle::Clear;
}

void DrawCellSign(Surface& surface, const GridGeometry& s, int i, int j, Material m, const ColourScheme& colours)
{
    const int r = s.raster;
    const int x = s.grid_left + i * r;
    // Restored at the end, so the caller's font height survives the sign sizes set below.
    const int saved_height = surface.font.height;
    surface.font.colour = colours.frame_colour;
    if (m == Material::Plus) {
        // With r = 16 the "+" is 10 pixels high at x + 6, with its top 12 pixels above the cell's
        // bottom line; integer division floors each fraction.
        surface.font.height = (5 * r) / 8;
        surface.TextOut(x + (6 * r) / 16, s.grid_bottom - j * r - (6 * r) / 8, "+");
    }
    if (m == Material::Minus) {
        surface.font.height = (7 * r) / 8;
        surface.TextOut(x + (7 * r) / 16, s.grid_bottom - (j + 1) * r, "-");
    }
    if (IsLetter(m)) {
        // A capital of the size of the "+", about in the middle of the cell.
        surface.font.colour = LetterColour(colours.material(m));
        surface.font.height = (5 * r) / 8;
        const char letter[2] = {CellCharacter(m), '\0'};
        surface.TextOut(x + (5 * r) / 16, s.grid_bottom - (j + 1) * r + (3 * r) / 16, letter);
        surface.font.colour = colours.frame_colour;
    }
    surface.font.height = saved_height;
}

void OutlineCell(Surface& canvas, const GridGeometry& s, int i, int j, Colour colour)
{
    const int r = s.raster;
    const int left = s.grid_left + i * r, top = s.grid_bottom - (j + 1) * r;
    canvas.pen = Pen{colour, 1, PenStyle::Solid};
    canvas.brush.style = BrushStyle::Clear;
    // The outer ring lies on the cell's grid lines and the inner ring one pixel in. With r = 20,
    // left = 50 and top = 180 they are (50, 180, 71, 201) and (51, 181, 70, 200). The clear brush
    // keeps the cell's inside.
    canvas.Rectangle(left, top, left + r + 1, top + r + 1);
    canvas.Rectangle(left + 1, top + 1, left + r, top + r);
}

void OutlineCells(Surface& canvas, const GridGeometry& s, int i0, int j0, int i1, int j1, Colour colour)
{
    // The corners are ordered first, then clamped into the grid: i0 = 5 and i1 = -2 with nx = 4
    // give columns 0..3.
    const int a0 = std::clamp(std::min(i0, i1), 0, s.nx - 1), a1 = std::clamp(std::max(i0, i1), 0, s.nx - 1);
    const int b0 = std::clamp(std::min(j0, j1), 0, s.ny - 1), b1 = std::clamp(std::max(j0, j1), 0, s.ny - 1);
    const int r = s.raster;
    // Rows count from the bottom, so the top edge comes from the higher row b1 and the bottom edge
    // from b0.
    const int left = s.grid_left + a0 * r, top = s.grid_bottom - (b1 + 1) * r;
    const int right = s.grid_left + (a1 + 1) * r, bottom = s.grid_bottom - b0 * r;
    canvas.pen = Pen{colour, 1, PenStyle::Solid};
    canvas.brush.style = BrushStyle::Clear;
    canvas.Rectangle(left, top, right + 1, bottom + 1);
    canvas.Rectangle(left + 1, top + 1, right, bottom);
}

}  // namespace karvento
