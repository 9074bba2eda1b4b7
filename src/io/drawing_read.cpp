// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/drawing_read.hpp"

#include <filesystem>

#include "io/bitmap_import.hpp"
#include "io/dxf_import.hpp"
#include "io/import_error.hpp"
#include "io/svg_import.hpp"

namespace karvento {

Geometry ReadDrawing(const std::string& path, const ImportSettings& settings)
{
    // The kind comes from the path alone.
    const std::optional<DrawingKind> kind = DrawingKindOf(path);
    // Only the file name goes into the message.
    if (!kind) throw ImportError(MessageId::ImportUnknownFormat, {std::filesystem::path(path).filename().string()});
    switch (*kind) {
    case DrawingKind::Dxf: return ReadDxfFile(path, settings.unit_um);
    case DrawingKind::Svg: return ReadSvgFile(path, settings.unit_um);
    // Pictures leave the switch and are read below.
    case DrawingKind::Picture: break;
    }
    // A pixel takes the size from pixel_um when positive; otherwise it falls back to pitch_um.
    return ReadBitmapFile(path, settings.pixel_um > 0 ? settings.pixel_um : settings.pitch_um);
}

}  // namespace karvento
