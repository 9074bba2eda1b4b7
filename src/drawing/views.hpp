// SPDX-License-Identifier: GPL-3.0-or-later
// The views of the drawing area: regions, resistor network, equipotential lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/colours.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"
#include "model/solution.hpp"

namespace karvento {

// Every cell in its material colour, the electrode signs and terminal
// letters, the dotted grid.
void DrawRegions(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours);

// The resistor network; the cells of electrodes and terminals are filled in
// their colours, without symbols. A cell value that is no material is
// reported through
// report_error (an error box in the desktop program) and stops the drawing;
// returns false then.
using ErrorReport = std::function<void(const std::string& message)>;
bool DrawNetwork(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                 const ErrorReport& report_error);

// One resistor symbol of length `raster` whose first node is at (x, y).
void DrawResistor(Surface& surface, int raster, std::uint16_t x, std::uint16_t y, bool vertical, Colour colour);

// Region view with a.line_count equipotential lines and current strokes on
// top. Needs a valid result (potential and plus_node of a successful run).
void DrawEquipotentials(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                        const Solution& solution);

// Straight line between two points in cell units with the canvas's pen.
void DrawCellLine(Surface& surface, const GridGeometry& grid, double x1, double y1, double x2, double y2);

}  // namespace karvento
