// SPDX-License-Identifier: GPL-3.0-or-later
// SVG drawings, rendered by Qt SVG: every filled shape Qt SVG paints, in
// its painting order, with its fill rule and its keys: its own id and
// classes, those of the groups around it (and an Inkscape layer's label),
// then its fill colour (#rrggbb). Strokes, text and pictures are not
// shapes. Units: the root's width and height over its viewBox (a user unit
// is a CSS pixel, 1/96 inch, without them), unless given.
#pragma once

#include <string>

#include "io/geometry.hpp"

namespace karvento {

// Throws ImportError. Needs a QGuiApplication.
Geometry ReadSvg(const std::string& bytes, double unit_um = 0);
Geometry ReadSvgFile(const std::string& path, double unit_um = 0);

}  // namespace karvento
