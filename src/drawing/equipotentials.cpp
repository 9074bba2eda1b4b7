// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <vector>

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

// The whole pixels of the line between two points in cell units. The end is
// moved one pixel right and up, whichever way the line runs: a line of zero
// length thus paints its one pixel.
PixelLine CellPixels(const GridGeometry& s, CellPoint from, CellPoint to)
{
    return {s.grid_left + ViewportPixels(from.x, s.nx, s.raster), s.grid_bottom - ViewportPixels(from.y, s.ny, s.raster),
            s.grid_left + ViewportPixels(to.x, s.nx, s.raster) + 1,
            s.grid_bottom - ViewportPixels(to.y, s.ny, s.raster) - 1};
}

// A point in cell units on the surface: grid corner (0, 0) is the centre of
// the pixel at the grid's bottom-left corner.
PointF SurfacePoint(const GridGeometry& s, CellPoint p)
{
    return {s.grid_left + p.x * s.raster + 0.5, s.grid_bottom - p.y * s.raster + 0.5};
}

}  // namespace

void DrawCellLine(Surface& surface, const GridGeometry& s, double x1, double y1, double x2, double y2)
{
    const CellPoint from{x1, y1}, to{x2, y2};
    const PointF points[] = {SurfacePoint(s, from), SurfacePoint(s, to)};
    const PixelLine pixels[] = {CellPixels(s, from, to)};
    surface.Polyline(points, pixels);
}

void DrawEquipotentials(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                        const Solution& solution)
{
    DrawRegions(surface, a, grid, colours);
    surface.pen = Pen{colours.line_colour, 1, PenStyle::Solid};
    // Every line in one colour: the pixels are the same in any order, so the
    // pieces are drawn joined into lines, and the strokes after them. Each
    // piece keeps the pixels of its own direction.
    const std::vector<EquipotentialPiece> pieces = EquipotentialPieces(a.line_count, grid, solution);
    std::vector<PointF> points;
    std::vector<PixelLine> pixels;
    for (const std::vector<JoinedPiece>& line : JoinPieces(pieces)) {
        points.clear();
        pixels.clear();
        for (const JoinedPiece& joined : line) {
            const CellSegment& segment = pieces[joined.piece].line;
            const CellPoint start = joined.reversed ? segment.to : segment.from;
            const CellPoint end = joined.reversed ? segment.from : segment.to;
            if (points.empty()) points.push_back(SurfacePoint(grid, start));
            points.push_back(SurfacePoint(grid, end));
            pixels.push_back(CellPixels(grid, segment.from, segment.to));
        }
        surface.Polyline(points, pixels);
    }
    for (const EquipotentialPiece& piece : pieces)
        DrawCellLine(surface, grid, piece.stroke.from.x, piece.stroke.from.y, piece.stroke.to.x, piece.stroke.to.y);
}

}  // namespace karvento
