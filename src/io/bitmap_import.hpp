// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures (PNG, BMP, TIFF through Qt): every pixel a square of its
// colour, the regions of one colour one shape keyed by the colour
// (#rrggbb); pixels less than half opaque are no shape. The grid covers the
// whole picture.
#pragma once

#include <cstddef>
#include <string>

#include "io/geometry.hpp"

class QImage;

namespace karvento {

// The most pixels a picture may have, and the most sides between pixels
// of different colours (the edges of the outlines) it may have; beyond
// either it is refused (ImportError) before the outlines take memory.
inline constexpr std::size_t kBitmapPixelLimit = std::size_t{4096} * 4096;
inline constexpr std::size_t kBitmapEdgeLimit = 4'000'000;

// pixel_um: the size of a pixel in µm (> 0). Throws ImportError.
Geometry BitmapGeometry(const QImage& image, double pixel_um);
Geometry ReadBitmapFile(const std::string& path, double pixel_um);

}  // namespace karvento
