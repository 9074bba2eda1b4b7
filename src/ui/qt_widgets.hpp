// SPDX-License-Identifier: GPL-3.0-or-later
// Small Qt helpers shared by the three windows.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <chrono>
#include <string>

#include "drawing/colours.hpp"

namespace karvento {

inline QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }
inline QColor ToQColor(Colour c) { return QColor(c.r, c.g, c.b); }

// A push button whose caption wraps: a word-wrapped label inside the
// button that lets the mouse through to it. Returns the label.
QLabel* AddWrappingCaption(QPushButton* button, const QString& caption);

// A label whose text shows in red: a hint at an input that cannot be used.
inline void SetRedText(QLabel* label)
{
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(red);
}

// Fills the widget's background with the colour.
void SetBackground(QWidget* widget, Colour colour);

// Runs the event loop until the window is exposed on the screen, or the
// time limit has passed; returns whether it is exposed.
bool WaitUntilExposed(QWidget* window, std::chrono::milliseconds limit);

// Moves a top-level window so that its frame is centred on the primary screen.
void CentreOnScreen(QWidget* window);

}  // namespace karvento
