// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/temperature.hpp"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "drawing/cells.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"

namespace karvento {

DensityRange TemperatureRangeOf(const TemperatureMap& map)
{
    if (map.temperature_c.empty()) return {DensityScale::Linear, 0.0, 1.0};
    const auto [low, high] = std::minmax_element(map.temperature_c.begin(), map.temperature_c.end());
    return {DensityScale::Linear, *low, *high > *low ? *high : *low + 1.0};
}

void DrawTemperature(Canvas& canvas, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours,
                     const TemperatureMap& map, const DensityRange& range)
{
    if (map.columns != s.nx || map.rows != s.ny ||
        map.temperature_c.size() != static_cast<std::size_t>(map.columns) * static_cast<std::size_t>(map.rows))
        throw std::invalid_argument("the temperatures do not belong to this grid");
    ClearDrawingArea(canvas, s, colours);
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const double t = map.temperature_c[static_cast<std::size_t>(i) * static_cast<std::size_t>(s.ny) + static_cast<std::size_t>(j)];
            FillCell(canvas, s, i, j, DensityColour(range, t));
            DrawCellSign(canvas, s, i, j, a.quad[i][j], colours);
        }
    }
    canvas.brush.style = BrushStyle::Clear;
    DrawGridLines(canvas, s, colours);
    OutlineCell(canvas, s, map.hottest_column, map.hottest_row, kHotSpotOutline);
}

Canvas RenderTemperatureView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                             const TemperatureMap& map)
{
    Canvas area(grid.area_right, grid.area_bottom);
    LayoutGrid(area, GridGeometry{}, grid, colours);
    const DensityRange range = TemperatureRangeOf(map);
    DrawTemperature(area, a, grid, colours, map, range);
    return WithColourBar(area, colours, range, kCelsius);
}

}  // namespace karvento
