// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cut_path.hpp"

namespace karvento {

void DrawCutPath(Surface& surface, const GridGeometry& grid, const std::vector<std::pair<int, int>>& cells)
{
    const int r = grid.raster, inset = r / 4;
    // This flag is cleared only after a cell inside the grid, so the start colour goes to the
    // first cell drawn, even when earlier cells lie outside.
    bool first = true;
    for (const auto& [i, j] : cells) {
        if (i < 0 || j < 0 || i >= grid.nx || j >= grid.ny) continue;
        const Colour colour = first ? kKerfStartColour : kKerfColour;
        first = false;
        surface.pen = Pen{colour, 1, PenStyle::Solid};
        surface.brush = Brush{colour, BrushStyle::Solid};
        const int x = grid.grid_left + i * r, y = grid.grid_bottom - (j + 1) * r;
        // With r = 20 the inset is 5 and the square is (x + 5, y + 5, x + 16, y + 16).
        surface.Rectangle(x + inset, y + inset, x + r - inset + 1, y + r - inset + 1);
    }
    surface.brush.style = BrushStyle::Clear;
}

void DrawMarkedCells(Surface& surface, const GridGeometry& grid, const std::vector<std::pair<int, int>>& cells)
{
    const int r = grid.raster;
    surface.brush = Brush{kMarkColour, BrushStyle::Solid};
    surface.pen = Pen{kMarkColour, 1, PenStyle::Solid};
    for (const auto& [i, j] : cells) {
        if (i < 0 || j < 0 || i >= grid.nx || j >= grid.ny) continue;
        const int x = grid.grid_left + i * r, y = grid.grid_bottom - (j + 1) * r;
        // Four bars two pixels wide along the inside of the cell's sides.
        surface.Rectangle(x + 1, y + 1, x + r, y + 3);
        surface.Rectangle(x + 1, y + r - 2, x + r, y + r);
        surface.Rectangle(x + 1, y + 1, x + 3, y + r);
        surface.Rectangle(x + r - 2, y + 1, x + r, y + r);
    }
    surface.brush.style = BrushStyle::Clear;
}

}  // namespace karvento
