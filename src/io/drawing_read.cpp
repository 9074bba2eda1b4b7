// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/drawing_read.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "io/bitmap_import.hpp"
#include "io/dxf_import.hpp"
#include "io/import_error.hpp"
#include "io/svg_import.hpp"

namespace karvento {

namespace {

std::string Extension(const std::string& path)
{
    std::string e = std::filesystem::path(path).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

}  // namespace

bool IsDrawingFile(const std::string& path)
{
    const std::string e = Extension(path);
    return e == ".dxf" || e == ".svg" || e == ".png" || e == ".bmp" || e == ".tif" || e == ".tiff";
}

Geometry ReadDrawing(const std::string& path, const ImportSettings& settings)
{
    const std::string e = Extension(path);
    if (e == ".dxf") return ReadDxfFile(path, settings.unit_um);
    if (e == ".svg") return ReadSvgFile(path, settings.unit_um);
    if (IsDrawingFile(path)) {
        const double pixel = settings.pixel_um > 0 ? settings.pixel_um : settings.pitch_um;
        return ReadBitmapFile(path, pixel);
    }
    throw ImportError(MessageId::ImportUnknownFormat, {std::filesystem::path(path).filename().string()});
}

}  // namespace karvento
