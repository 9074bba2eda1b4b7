// SPDX-License-Identifier: GPL-3.0-or-later
// Qt for the pictures of one run of karvento-solve: one application object,
// on the offscreen platform unless another is chosen, with Qt's own
// warnings kept off standard error.
#pragma once

#include <QGuiApplication>
#include <memory>

namespace karvento::cli {

class QtSession {
public:
    // A QApplication when `widgets` (Qt Charts needs one), otherwise a
    // QGuiApplication, which the text of the drawing area needs.
    QtSession(char* program, bool widgets);
    ~QtSession();
    QtSession(const QtSession&) = delete;
    QtSession& operator=(const QtSession&) = delete;

private:
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace karvento::cli
