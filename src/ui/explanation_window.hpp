// SPDX-License-Identifier: GPL-3.0-or-later
// The explanation window "Erklärung": the whole program explained in one
// text that wraps its lines to the window's width (the warning about the
// electrodes in red), and the button back.
#pragma once

#include <QPushButton>
#include <QTextEdit>
#include <QWidget>
#include <functional>

namespace karvento {

class ExplanationWindow : public QWidget {
public:
    ExplanationWindow();

    // Called when the button back to the program is clicked.
    void SetCloseHandler(std::function<void()> handler) { on_close_button_ = std::move(handler); }

    QTextEdit* explanation() const { return explanation_; }
    QPushButton* close_button() const { return close_button_; }

private:
    QTextEdit* explanation_;
    QPushButton* close_button_;
    std::function<void()> on_close_button_;
};

}  // namespace karvento
