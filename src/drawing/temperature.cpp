// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/temperature.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include "drawing/cells.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"

namespace karvento {

DensityRange TemperatureRangeOf(const TemperatureMap& map)
{
    // An empty map gets 0..1.
    if (map.temperature_c.empty()) return {DensityScale::Linear, 0.0, 1.0};
    const auto [low, high] = std::minmax_element(map.temperature_c.begin(), map.temperature_c.end());
    // A flat map gets high = low + 1 so that high > low still holds. For example, every cell at 25
    // °C gives 25..26.
    return {DensityScale::Linear, *low, *high > *low ? *high : *low + 1.0};
}

BarUnit CelsiusUnit(const DensityRange& range)
{
    const double step = (range.high - range.low) / 5;
    // The number of decimals shows the first significant digit of a fifth of the span. For 20..21
    // the step is 0.2, -log10 gives 0.699, and ceil gives 1. The -1e-9 keeps an exact power of ten
    // from rounding up one decimal too many. A 20..70 span gives -1, which the clamp raises to 0
    // decimals.
    const int decimals = step > 0 ? static_cast<int>(std::ceil(-std::log10(step) - 1e-9)) : 0;
    return {1.0, "\u00b0C", std::clamp(decimals, 0, 6)};
}

namespace {

// The edges of resistive cells that border anything else, one pixel wide.
void DrawFilmEdges(Surface& surface, const Arrangement& a, const GridGeometry& s, Colour colour)
{
    // Cells outside the grid count as non-film, so film cells on the grid's border get an edge
    // there.
    const auto film = [&](int i, int j) { return i >= 0 && j >= 0 && i < s.nx && j < s.ny && IsResistive(a.quad[i][j]); };
    surface.pen = Pen{colour, 1, PenStyle::Solid};
    const int r = s.raster;
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            if (!film(i, j)) continue;
            // A cell spans left..right and top..bottom, bottom being the larger y. Each edge ends
            // one pixel past its far corner because LineTo stops short of its end.
            const int left = s.grid_left + i * r, right = left + r;
            const int bottom = s.grid_bottom - j * r, top = bottom - r;
            const auto line = [&](int x0, int y0, int x1, int y1) {
                surface.MoveTo(x0, y0);
                surface.LineTo(x1, y1);
            };
            // An edge is drawn only where the neighbour is not film, so edges shared by two film
            // cells are skipped. j + 1 is the cell above (top) and j - 1 the cell below (bottom).
            if (!film(i - 1, j)) line(left, top, left, bottom + 1);
            if (!film(i + 1, j)) line(right, top, right, bottom + 1);
            if (!film(i, j + 1)) line(left, top, right + 1, top);
            if (!film(i, j - 1)) line(left, bottom, right + 1, bottom);
        }
    }
}

}  // namespace

void DrawTemperature(Surface& surface, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours,
                     const TemperatureMap& map, const DensityRange& range)
{
    // The size checks come before any drawing or indexing, so a mismatched map throws with the
    // surface untouched.
    if (map.columns != s.nx || map.rows != s.ny ||
        map.temperature_c.size() != static_cast<std::size_t>(map.columns) * static_cast<std::size_t>(map.rows))
        throw std::invalid_argument("the temperatures do not belong to this grid");
    ClearDrawingArea(surface, s, colours);
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            // Temperatures are stored column by column at i·ny + j. With ny = 4, cell (2, 1) is
            // entry 9.
            const double t = map.temperature_c[static_cast<std::size_t>(i) * static_cast<std::size_t>(s.ny) + static_cast<std::size_t>(j)];
            FillCell(surface, s, i, j, DensityColour(range, t));
            DrawCellSign(surface, s, i, j, a.quad[i][j], colours);
        }
    }
    // The drawing order is fills and signs, grid, film edges, then the hot spot outline last so it
    // stays on top.
    surface.brush.style = BrushStyle::Clear;
    DrawGridLines(surface, s, colours);
    DrawFilmEdges(surface, a, s, colours.frame_colour);
    OutlineCell(surface, s, map.hottest_column, map.hottest_row, kHotSpotOutline);
}

void DrawTemperatureWithZone(Surface& surface, const Arrangement& a, const GridGeometry& grid,
                             const ColourScheme& colours, const TemperatureMap& map, std::optional<CellRect> zone)
{
    // The range is recomputed from the same map here. It therefore matches the one
    // RenderTemperatureView and RecordTemperatureView give the colour bar.
    DrawTemperature(surface, a, grid, colours, map, TemperatureRangeOf(map));
    if (zone) OutlineCells(surface, grid, zone->c0, zone->r0, zone->c1, zone->r1, kZoneOutline);
}

namespace {

// The framed drawing area with the temperature view.
DrawArea TemperatureArea(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                         const TemperatureMap& map, std::optional<CellRect> zone)
{
    // The lambda keeps references to a, grid, colours and map, and a copy of zone. It must run
    // while those arguments live, as it does inside the two callers below.
    return [&a, &grid, &colours, &map, zone](Surface& area) {
        LayoutGrid(area, GridGeometry{}, grid, colours);
        DrawTemperatureWithZone(area, a, grid, colours, map, zone);
    };
}

}  // namespace

Canvas RenderTemperatureView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                             const TemperatureMap& map, std::optional<CellRect> zone)
{
    // The range is computed once so that the bar's numbers (CelsiusUnit) and the bar's colours
    // come from the same low and high.
    const DensityRange range = TemperatureRangeOf(map);
    return RenderWithColourBar(grid.area_right, grid.area_bottom, colours, range, CelsiusUnit(range),
                               TemperatureArea(a, grid, colours, map, zone));
}

Recording RecordTemperatureView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                                const TemperatureMap& map, std::optional<CellRect> zone)
{
    const DensityRange range = TemperatureRangeOf(map);
    return RecordWithColourBar(grid.area_right, grid.area_bottom, colours, range, CelsiusUnit(range),
                               TemperatureArea(a, grid, colours, map, zone));
}

}  // namespace karvento
