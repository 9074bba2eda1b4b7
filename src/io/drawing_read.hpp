// SPDX-License-Identifier: GPL-3.0-or-later
// Any drawing or picture by its file name's extension: .dxf, .svg, .png,
// .bmp, .tif, .tiff (in any case).
#pragma once

#include <string>

#include "io/geometry_import.hpp"

namespace karvento {

// Throws ImportError (ImportUnknownFormat for another extension). SVG
// and pictures need a QGuiApplication.
Geometry ReadDrawing(const std::string& path, const ImportSettings& settings);

// Whether the file name has one of the extensions read.
bool IsDrawingFile(const std::string& path);

}  // namespace karvento
