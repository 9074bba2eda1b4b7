// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <chrono>

#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

constexpr std::chrono::milliseconds kExposeLimit{3000};
// Outer size of the text window.
constexpr int kForm2Width = 1000;
constexpr int kForm2Height = 700;

// The frame the window system puts around a window like the main window.
// It is known only for a window on the screen, so an invisible stand-in is
// shown for a moment: the main window itself appears only once it is sized.
QMargins MeasureFrame(Qt::WindowFlags flags)
{
    QWidget probe(nullptr, flags);
    probe.setWindowOpacity(0.0);
    probe.setAttribute(Qt::WA_ShowWithoutActivating);
    probe.resize(1, 1);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) probe.move(screen->geometry().bottomRight());
    probe.show();
    WaitUntilExposed(&probe, kExposeLimit);
    const QMargins frame = probe.windowHandle() ? probe.windowHandle()->frameMargins() : QMargins();
    probe.hide();
    return frame;
}

}  // namespace

Program::Program(Dialogs* dialogs)
    : qt_dialogs_(&form1_, &form2_, &form3_),
      logic_(form1_, dialogs ? *dialogs : qt_dialogs_),
      analysis_(logic_, [this] { form1_.update(); })
{
    qt_dialogs_.SetAnalysisWindow(&analysis_);
    form1_.SetLogic(&logic_);
    form2_.SetCloseHandler([this] { logic_.B_ende_textClick(); });
}

bool Program::Start(int requested_width, int requested_height, const std::string& file)
{
    const QMargins frame = MeasureFrame(form1_.windowFlags());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();

    logic_.FormCreate({area.width(), area.height(), frame.left(), frame.top(), frame.right(), frame.bottom(),
                       requested_width, requested_height});
    if (logic_.startup_failed()) return false;   // the window never appears
    if (!file.empty()) logic_.OpenFileAtStart(file);

    form1_.show();
    WaitUntilExposed(&form1_, kExposeLimit);
    form1_.update();

    form2_.resize(std::max(1, kForm2Width - frame.left() - frame.right()),
                  std::max(1, kForm2Height - frame.top() - frame.bottom()));
    CentreOnScreen(&form2_);
    return true;
}

}  // namespace karvento
