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

// The window and the document an import is for: its outer size, its cell
// size and its pastes.
struct ImportWindow {
    int width = 0, height = 0;
    Extended pitch_um = kStartupPitchUm;
    Extended sheet1 = kStartupSheet1, sheet2 = kStartupSheet2;
};

// "Importieren…": the dialog for `window`, with the drawing at `path`
// (asked for first when empty); hands the result of OK to `accepted`. The
// drawing is read and rasterised on threads of their own.
void RunImportDialog(QWidget* parent, const ImportWindow& window, const ImportAccepted& accepted,
                     const std::string& path);

// Whether the import reads the file (by its name: .dxf, .svg, pictures).
bool IsDrawingFile(const std::string& path);

}  // namespace karvento
