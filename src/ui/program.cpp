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

}  // namespace

Program::Program(Dialogs* dialogs)
    : state_(std::make_unique<State>()),
      qt_dialogs_(&form1_, &form2_, &form3_),
      logic_(*state_, form1_, dialogs ? *dialogs : qt_dialogs_)
{
    form1_.SetLogic(&logic_);
    form2_.SetCloseHandler([this] { logic_.B_ende_textClick(); });
}

void Program::Start(int requested_width, int requested_height)
{
    // The frame the window system puts around the window is known only
    // once the window is on the screen.
    CentreOnScreen(&form1_);
    form1_.show();
    WaitUntilExposed(&form1_, kExposeLimit);
    const QMargins frame = form1_.windowHandle() ? form1_.windowHandle()->frameMargins() : QMargins();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();

    logic_.FormCreate({area.width(), area.height(), frame.left(), frame.top(), frame.right(), frame.bottom(),
                       requested_width, requested_height});
    form1_.update();

    form2_.resize(std::max(1, kForm2Width - frame.left() - frame.right()),
                  std::max(1, kForm2Height - frame.top() - frame.bottom()));
    CentreOnScreen(&form2_);
}

}  // namespace karvento
