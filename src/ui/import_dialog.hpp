// SPDX-License-Identifier: GPL-3.0-or-later
// The "Importieren…" dialog in Qt: the file, the cell size, a line per
// layer, colour or element of the drawing with its material, the preview
// of the rasterised cells and what the import gives; the behaviour is
// ImportDialogLogic's.
#pragma once

#include <functional>
#include <string>

#include "model/arrangement.hpp"

class QWidget;

namespace karvento {

// What OK gives: the arrangement and the drawing's file name.
using ImportAccepted = std::function<void(const Arrangement& arrangement, const std::string& source)>;

// "Importieren…": the dialog for a window of outer size window_width ×
// window_height whose document has cells of pitch_um, with the drawing at
// `path` (asked for first when empty); hands the result of OK to `accepted`.
void RunImportDialog(QWidget* parent, int window_width, int window_height, Extended pitch_um,
                     const ImportAccepted& accepted, const std::string& path);

// Whether the import reads the file (by its name: .dxf, .svg, pictures).
bool IsDrawingFile(const std::string& path);

}  // namespace karvento
