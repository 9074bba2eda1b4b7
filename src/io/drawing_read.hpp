// SPDX-License-Identifier: GPL-3.0-or-later
// Any drawing or picture by its kind (DrawingKindOf).
#pragma once

#include <string>

#include "io/geometry_import.hpp"

namespace karvento {

// Throws ImportError (ImportUnknownFormat for a file of no kind). SVG and
// pictures need a QGuiApplication.
Geometry ReadDrawing(const std::string& path, const ImportSettings& settings);

}  // namespace karvento
