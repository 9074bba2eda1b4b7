// SPDX-License-Identifier: GPL-3.0-or-later
// The main window in Qt: builds every control of the table of controls,
// shows the drawing canvas, forwards the events to the behaviour and
// implements the Controls interface for it.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/controls.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

class MainWindow : public QWidget, public Controls {
public:
    MainWindow();

    // The behaviour the events go to; until it is set, events are ignored.
    void SetLogic(MainWindowLogic* logic) { logic_ = logic; }
    // Called after every handler of a control, a key or a dropped file.
    void SetAfterEvent(std::function<void()> after) { after_event_ = std::move(after); }

    // The widget of a control (for tests and for the program's assembly).
    QWidget* widget(Control c) const { return entry(c).widget; }
    // The label that shows a button's or label's caption.
    QLabel* caption_label(Control c) const { return entry(c).label; }
    QButtonGroup* button_group(Control c) const { return entry(c).group; }

    // Controls
    void SetWindowCaption(const std::string& caption) override;
    void PlaceWindow(int left, int top, int client_width, int client_height) override;
    void SetBounds(Control c, int left, int top, int width, int height) override;
    void SetEnabled(Control c, bool enabled) override;
    void SetVisible(Control c, bool visible) override;
    void SetCaption(Control c, const std::string& caption) override;
    void SetColour(Control c, Colour colour) override;
    void SetToolTip(Control c, const std::string& text) override;
    void SetChecked(Control c, bool checked) override;
    void SetAreaToolTip(const std::string& text) override;
    // The action behind a tool button (its shortcuts, enabled state, tooltip).
    QAction* action(Control c) const { return entry(c).action; }
    int ItemIndex(Control c) const override;
    void SetItemIndex(Control c, int index) override;
    void SetItemColour(Control c, int index, Colour colour) override;
    std::string Text(Control c) const override;
    void SetText(Control c, const std::string& text) override;
    void SetAreaCursor(AreaCursor cursor) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Entry {
        QWidget* widget = nullptr;
        QLabel* label = nullptr;          // caption of a button or a label
        QComboBox* combo = nullptr;
        QGroupBox* box = nullptr;
        QButtonGroup* group = nullptr;
        QAction* action = nullptr;        // a tool button's
    };

    Entry& entry(Control c) { return entries_[static_cast<std::size_t>(c)]; }
    const Entry& entry(Control c) const { return entries_[static_cast<std::size_t>(c)]; }
    void BuildControls();
    void AddKeys();
    // Runs a handler of the behaviour and shows what it drew.
    void Forward(void (MainWindowLogic::*handler)());

    std::array<Entry, kControlCount> entries_{};
    MainWindowLogic* logic_ = nullptr;
    std::function<void()> after_event_;
    std::string area_tooltip_;
};

}  // namespace karvento
