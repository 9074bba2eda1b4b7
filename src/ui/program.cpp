// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program.hpp"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <chrono>

#include "ui/qt_widgets.hpp"

namespace karvento {

namespace {

constexpr std::chrono::milliseconds kExposeLimit{3000};
// Outer size of the text window.
constexpr int kExplanationWidth = 1000;
constexpr int kExplanationHeight = 700;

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
    : qt_dialogs_(&main_window_, &explanation_window_, &progress_window_),
      logic_(main_window_, dialogs ? *dialogs : qt_dialogs_),
      analysis_(logic_, [this] { main_window_.update(); })
{
    qt_dialogs_.SetAnalysisWindow(&analysis_);
    main_window_.SetLogic(&logic_);
    main_window_.SetAfterEvent([this] { WatchFile(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &main_window_, [this] {
        // Also when the file was replaced: it is watched again afterwards.
        watcher_.removePaths(watcher_.files());
        logic_.FileChangedOnDisk();
        WatchFile();
        main_window_.update();
    });
    explanation_window_.SetCloseHandler([this] { logic_.OnExplanationCloseClicked(); });
}

void Program::WatchFile()
{
    const QString path = QString::fromStdString(logic_.file_path());
    if (watcher_.files() == QStringList{path}) return;
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!path.isEmpty() && QFileInfo::exists(path)) watcher_.addPath(path);
}

bool Program::Start(int requested_width, int requested_height, const std::string& file)
{
    const QMargins frame = MeasureFrame(main_window_.windowFlags());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();

    logic_.OnCreate({area.width(), area.height(), frame.left(), frame.top(), frame.right(), frame.bottom(),
                       requested_width, requested_height});
    if (logic_.startup_failed()) return false;   // the window never appears
    if (!file.empty()) logic_.OpenFileAtStart(file);
    WatchFile();

    main_window_.show();
    WaitUntilExposed(&main_window_, kExposeLimit);
    main_window_.update();

    explanation_window_.resize(std::max(1, kExplanationWidth - frame.left() - frame.right()),
                  std::max(1, kExplanationHeight - frame.top() - frame.bottom()));
    CentreOnScreen(&explanation_window_);
    return true;
}

}  // namespace karvento
