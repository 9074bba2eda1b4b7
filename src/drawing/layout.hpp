// The framed drawing area, its grid of cells and the colour schemes.
#pragma once

#include <string>

#include "drawing/canvas.hpp"
#include "model/state.hpp"

namespace karvento {

// Erases the previous drawing area, lays out area and grid for a window of
// outer size width × height at s.raster, draws the frame and returns the
// caption of the equation-count label.
std::string LayoutGrid(State& s, Canvas& canvas, int window_width, int window_height);

// Dotted grid lines over whatever the area shows.
void DrawGridLines(const State& s, Canvas& canvas);

// Fills the colour variables for the scheme chosen by s.light_background.
// The caller recolours the two material swatches from material_colour[3] and [4].
void SetColours(State& s);

}  // namespace karvento
