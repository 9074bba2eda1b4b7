// SPDX-License-Identifier: GPL-3.0-or-later
// One view of an arrangement drawn off screen, as the desktop program shows
// it: as pixels (written as a PNG picture) or as shapes (for vector pictures).
#pragma once

#include <optional>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/recording.hpp"
#include "drawing/views.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"
#include "model/solution.hpp"

namespace karvento {

enum class View { Regions, Network, Equipotentials };

// Draws the framed drawing area of the grid's window with `view` in it. The
// equipotential view needs a valid solution (std::logic_error otherwise);
// the network view reports a bad cell through report_error. Needs a
// QGuiApplication for the electrode signs.
void DrawView(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
              View view, const Solution* solution, const ErrorReport& report_error);

// DrawView on a canvas that is exactly the framed drawing area:
// area_right × area_bottom pixels (the frame covers up to one less than its
// corner).
Canvas RenderView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours, View view,
                  const Solution* solution, const ErrorReport& report_error);

// The same picture as shapes.
Recording RecordView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours, View view,
                     const Solution* solution, const ErrorReport& report_error);

// The framed drawing area cut out of a canvas of the whole window.
Canvas DrawingArea(const Canvas& window, const GridGeometry& grid);

// The canvas as the bytes of a PNG picture; empty for an empty canvas.
std::string EncodePng(const Canvas& canvas);

// Writes the canvas as a PNG file, whole or not at all; the reason when it
// cannot be written.
std::optional<std::string> SavePng(const Canvas& canvas, const std::string& path);

}  // namespace karvento
