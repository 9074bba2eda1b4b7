// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "drawing/views.hpp"
#include "model/equipotential_geometry.hpp"

namespace karvento {

namespace {

// Pixel offset of `units` cell units along an axis of `cells` + 1 units that
// the viewport maps onto (cells + 1)·raster pixels; half-way rounds to even.
int ViewportPixels(double units, int cells, int raster)
{
    const Extended span = cells + 1;
    return static_cast<int>(std::nearbyint((Extended{units} - 0) / (span - 0) * span * raster));
}

}  // namespace

void DrawCellLine(Canvas& canvas, const GridGeometry& s, double x1, double y1, double x2, double y2)
{
    const int px1 = s.grid_left + ViewportPixels(x1, s.nx, s.raster);
    const int py1 = s.grid_bottom - ViewportPixels(y1, s.ny, s.raster);
    const int px2 = s.grid_left + ViewportPixels(x2, s.nx, s.raster);
    const int py2 = s.grid_bottom - ViewportPixels(y2, s.ny, s.raster);
    // The end is moved one pixel right and up, whichever way the line runs:
    // a line of zero length thus paints its one pixel.
    canvas.MoveTo(px1, py1);
    canvas.LineTo(px2 + 1, py2 - 1);
}

void DrawEquipotentials(Canvas& canvas, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                        const Solution& solution)
{
    DrawRegions(canvas, a, grid, colours);
    canvas.pen = Pen{colours.line_colour, 1, PenStyle::Solid};
    for (const EquipotentialPiece& piece : EquipotentialPieces(a.line_count, grid, solution)) {
        DrawCellLine(canvas, grid, piece.line.from.x, piece.line.from.y, piece.line.to.x, piece.line.to.y);
        DrawCellLine(canvas, grid, piece.stroke.from.x, piece.stroke.from.y, piece.stroke.to.x, piece.stroke.to.y);
    }
}

}  // namespace karvento
