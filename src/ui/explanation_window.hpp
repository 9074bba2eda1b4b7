// SPDX-License-Identifier: GPL-3.0-or-later
// The explanation window: the explanation, the red warning over its empty
// lines (it scrolls with them), and the button back.
#pragma once

#include <QTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace karvento {

class ExplanationWindow : public QWidget {
public:
    ExplanationWindow();

    // Called when the button back to the program is clicked.
    void SetCloseHandler(std::function<void()> handler) { on_close_button_ = std::move(handler); }

    QTextEdit* explanation() const { return explanation_; }
    QTextEdit* warning() const { return warning_; }
    QPushButton* close_button() const { return close_button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Puts the warning over the empty lines of the explanation, wherever they are scrolled to.
    void PlaceWarning();

    QTextEdit* explanation_;
    QTextEdit* warning_;
    QPushButton* close_button_;
    std::function<void()> on_close_button_;
};

}  // namespace karvento
