// The views of the drawing area: regions, resistor network, equipotential lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "drawing/canvas.hpp"
#include "model/state.hpp"

namespace karvento {

// Every cell in its material colour, the electrode signs, the dotted grid.
void DrawRegions(const State& s, Canvas& canvas);

// The resistor network. A cell value outside 0..4 is reported through
// report_error (an error box in the desktop program) and stops the drawing;
// returns false then.
using ErrorReport = std::function<void(const std::string& message)>;
bool DrawNetwork(State& s, Canvas& canvas, const ErrorReport& report_error);

// One resistor symbol of length s.raster whose first node is at (x, y).
void DrawResistor(const State& s, Canvas& canvas, std::uint16_t x, std::uint16_t y, bool vertical,
                  Colour colour);

// Region view with line_count equipotential lines and current strokes on top.
// Needs a valid result (potential and plus_node of a successful calculation).
void DrawEquipotentials(const State& s, Canvas& canvas);

// Straight line between two points in cell units with the canvas's pen.
void DrawCellLine(const State& s, Canvas& canvas, double x1, double y1, double x2, double y2);

}  // namespace karvento
