// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program: the shared state, the three windows, the dialogs
// and the main window's behaviour, wired together.
#pragma once

#include <QFileSystemWatcher>
#include <memory>
#include <string>

#include "ui/analysis_window.hpp"
#include "ui/main_window.hpp"
#include "ui/explanation_window.hpp"
#include "ui/progress_window.hpp"
#include "ui/main_window_logic.hpp"
#include "ui/qt_dialogs.hpp"

namespace karvento {

class Program {
public:
    // Message boxes and windows go through `dialogs` when given (tests),
    // otherwise through the real Qt dialogs. Needs a QApplication.
    explicit Program(Dialogs* dialogs = nullptr);

    // Measures the frame a window gets, runs the start-up handler, opens
    // `file` when one is given and shows the main window. A requested outer
    // size (from --size) takes the place of the screen's. False when the
    // screen is refused: the window is then never shown.
    bool Start(int requested_width = 0, int requested_height = 0, const std::string& file = {});

    MainWindow& main_window() { return main_window_; }
    ExplanationWindow& explanation_window() { return explanation_window_; }
    ProgressWindow& progress_window() { return progress_window_; }
    MainWindowLogic& logic() { return logic_; }
    AnalysisWindow& analysis() { return analysis_; }
    // Whether a computation of the analysis window still runs (the program
    // then ends without waiting for it).
    bool Busy() const { return analysis_.Busy(); }

private:
    // Watches the document's file for changes by other programs.
    void WatchFile();

    MainWindow main_window_;
    ExplanationWindow explanation_window_;
    ProgressWindow progress_window_;
    QtDialogs qt_dialogs_;
    MainWindowLogic logic_;
    AnalysisWindow analysis_;
    QFileSystemWatcher watcher_;
};

}  // namespace karvento
