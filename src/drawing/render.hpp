// One view of an arrangement drawn off screen, as the desktop program shows
// it, and written as a PNG picture.
#pragma once

#include <optional>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/views.hpp"
#include "model/state.hpp"

namespace karvento {

enum class View { Regions, Network, Equipotentials };

// Window size whose layout gives the grid s.nx × s.ny at s.raster.
int ViewWindowWidth(const State& s);
int ViewWindowHeight(const State& s);

// Fills the colours for s.light_background, lays the grid out for a window
// of ViewWindowWidth × ViewWindowHeight and draws `view`. The canvas is the
// drawing area with its frame: (area_right + 1) × (area_bottom + 1) pixels.
// The equipotential view needs a valid result (std::logic_error otherwise);
// the network view reports a bad cell through report_error. Needs a
// QGuiApplication for the electrode signs.
Canvas RenderView(State& s, View view, const ErrorReport& report_error);

// The canvas as the bytes of a PNG picture; empty for an empty canvas.
std::string EncodePng(const Canvas& canvas);

// Writes the canvas as a PNG file, whole or not at all; the reason when it
// cannot be written.
std::optional<std::string> SavePng(const Canvas& canvas, const std::string& path);

}  // namespace karvento
