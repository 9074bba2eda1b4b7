// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_widgets.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace karvento {

QLabel* AddWrappingCaption(QPushButton* button, const QString& caption)
{
    auto* label = new QLabel(caption, button);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label is inset 3 px at the left and right and 1 px at the top and bottom of the button's
    // size at this moment: a 100 × 30 button gets a 94 × 28 label at (3, 1). It does not follow a
    // later resize.
    label->setGeometry(3, 1, std::max(0, button->width() - 6), std::max(0, button->height() - 2));
    return label;
}

void SetBackground(QWidget* widget, Colour colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    // Base is set as well because input widgets fill their background with Base rather than
    // Window.
    palette.setColor(QPalette::Base, ToQColor(colour));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

bool WaitUntilExposed(QWidget* window, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        QWindow* handle = window->windowHandle();
        if (handle && handle->isExposed()) return true;
        if (timer.elapsed() >= limit.count()) return false;
        // Each round waits at most 20 ms for events, so the limit is checked about every 20 ms; a
        // window without a handle yet keeps the loop going until the limit.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 20);
    }
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    // The frame size is used, so the title bar is centred too: a 1000 px wide frame on a 1920 px
    // screen starting at 0 goes to x = 460.
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

}  // namespace karvento
