// SPDX-License-Identifier: GPL-3.0-or-later
// The temperature view of the drawing area ("Erwärmung"): the substrate of
// a self-heated arrangement, every cell in the colour of its temperature,
// with the colour bar in °C.
//
// Typical use after a steady state (analysis/heat.hpp):
//   const TemperatureMap map{film.columns, film.rows, state.temperature_c, hottest};
//   const DensityRange range = TemperatureRangeOf(map);
//   DrawTemperature(surface, a, grid, colours, map, range);
//   DrawColourBar(bar_canvas, colours, range, CelsiusUnit(range));
#pragma once

#include <optional>
#include <vector>

#include "analysis/heat.hpp"
#include "drawing/canvas.hpp"
#include "drawing/recording.hpp"
#include "drawing/surface.hpp"
#include "drawing/colour_bar.hpp"
#include "drawing/colours.hpp"
#include "drawing/density_scale.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"

namespace karvento {

// The temperature of every cell and the hottest cell of the film.
struct TemperatureMap {
    int columns = 0;
    int rows = 0;
    std::vector<double> temperature_c;  // column-major: cell (i, j) at i·rows + j
    int hottest_column = 0;
    int hottest_row = 0;
};

// Numbers on the bar in degrees Celsius, with the decimals that tell the
// round numbers of the range apart (a heater's range may be a tenth of a
// degree wide at 120 °C).
BarUnit CelsiusUnit(const DensityRange& range);

// Linear from the coolest cell to the hottest (a degree wide when all are
// alike).
DensityRange TemperatureRangeOf(const TemperatureMap& map);

// Every cell (insulator included: the substrate) in the viridis colour of
// its temperature in `range`, the electrode signs, the dotted grid, the
// edges of the resistance material in the frame colour (where the film
// ends), and the hottest cell outlined 2 pixels wide in kHotSpotOutline.
// The map must be of this grid (std::invalid_argument otherwise). Needs a
// QGuiApplication for the electrode signs.
void DrawTemperature(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                     const TemperatureMap& map, const DensityRange& range);

// The temperature view with the heated zone (when there is one) outlined
// 2 pixels wide in kZoneOutline, the range from the coolest cell to the
// hottest.
void DrawTemperatureWithZone(Surface& surface, const Arrangement& a, const GridGeometry& grid,
                             const ColourScheme& colours, const TemperatureMap& map, std::optional<CellRect> zone);

// The picture of the temperature view (with the heated zone outlined when
// there is one): the framed drawing area as RenderView draws the other
// views, and its colour bar in °C to the right.
Canvas RenderTemperatureView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                             const TemperatureMap& map, std::optional<CellRect> zone = std::nullopt);

// The same picture as shapes.
Recording RecordTemperatureView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                                const TemperatureMap& map, std::optional<CellRect> zone = std::nullopt);

}  // namespace karvento
