// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/progress_window.hpp"

#include "ui/main_window_layout.hpp"
#include "ui/qt_widgets.hpp"

namespace karvento {

ProgressWindow::ProgressWindow()
{
    // An ordinary sizeable window whose client area is 979 × 2 pixels.
    setWindowTitle(ToQString(ProgressCaption()));
    setMinimumSize(0, 0);
    resize(979, 2);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
}

}  // namespace karvento
