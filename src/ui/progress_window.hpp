// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace karvento {

// The progress window: all there is to see is its caption.
class ProgressWindow : public QWidget {
public:
    ProgressWindow();
};

}  // namespace karvento
