// SPDX-License-Identifier: GPL-3.0-or-later
// The explanatory text window Form2: Memo1 with the explanation, Memo2 with
// the red warning over Memo1's empty lines (it scrolls with them), and the
// button back.
#pragma once

#include <QTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace karvento {

class Form2Window : public QWidget {
public:
    Form2Window();

    // Called when B_ende_text is clicked.
    void SetCloseHandler(std::function<void()> handler) { on_close_button_ = std::move(handler); }

    QTextEdit* memo1() const { return memo1_; }
    QTextEdit* memo2() const { return memo2_; }
    QPushButton* close_button() const { return close_button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Puts Memo2 over the empty lines of Memo1, wherever they are scrolled to.
    void PlaceWarning();

    QTextEdit* memo1_;
    QTextEdit* memo2_;
    QPushButton* close_button_;
    std::function<void()> on_close_button_;
};

// The progress window Form3: all there is to see is its caption.
class Form3Window : public QWidget {
public:
    Form3Window();
};

}  // namespace karvento
