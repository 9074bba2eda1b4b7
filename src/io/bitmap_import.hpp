// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures (PNG, BMP, TIFF through Qt): every pixel a square of its
// colour, the regions of one colour one shape keyed by the colour
// (#rrggbb); pixels less than half opaque are no shape. The grid covers the
// whole picture.
#pragma once

#include <string>

#include "io/geometry.hpp"

class QImage;

namespace karvento {

// pixel_um: the size of a pixel in µm (> 0). Throws ImportError.
Geometry BitmapGeometry(const QImage& image, double pixel_um);
Geometry ReadBitmapFile(const std::string& path, double pixel_um);

}  // namespace karvento
