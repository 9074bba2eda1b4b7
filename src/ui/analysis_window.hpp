// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis window: a non-modal window beside the main window. Its first
// part shows the figures of the last result (current density, power, hot
// spots, material shares, the layout's temperature coefficient and the
// figures in physical units) and the button that shows the density view;
// what the user types there is remembered between sessions. "Abgleich"
// simulates laser cuts, "Genauigkeit" the resistance of the drawn shape,
// "Anschlüsse" the resistances between the terminals and the probe,
// "Erwärmung" the self-heating of the film on its substrate.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <functional>

#include "ui/field_panel.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

class AccuracyTab;
class HeatTab;
class TerminalsTab;
class TrimTab;

class AnalysisWindow : public QWidget {
public:
    // `main_changed` is called when the window has drawn into the main
    // window (the density view), which then repaints.
    AnalysisWindow(MainWindowLogic& logic, std::function<void()> main_changed);

    // The figures again, for the result the main window has now.
    void Refresh();
    // The document changed: the tabs drop what they found for the older one.
    void DocumentChanged();
    // Places the window where it covers none of the arrangement's cells in
    // the main window, then shows it.
    void ShowBesideArrangement(QWidget* main_window);
    // Whether a computation runs off the user-interface thread.
    bool Busy() const;
    // Its inputs and its analyses, for the report.
    AnalysisState State() const;

    QLineEdit* input(FieldInput f) const { return inputs_[static_cast<std::size_t>(f)]; }
    QLabel* hint(FieldInput f) const { return hints_[static_cast<std::size_t>(f)]; }
    QComboBox* quantity() const { return quantity_; }
    QLabel* figures() const { return figures_; }
    QPushButton* density_button() const { return density_button_; }
    QComboBox* scale() const { return scale_; }
    QComboBox* shown_quantity() const { return shown_quantity_; }
    QLabel* colour_bar() const { return colour_bar_; }
    QTabWidget* tabs() const { return tabs_; }
    TrimTab* trim() const { return trim_; }
    AccuracyTab* accuracy() const { return accuracy_; }
    TerminalsTab* terminals() const { return terminals_; }
    HeatTab* heat() const { return heat_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildFieldTab();
    void CellSizeTyped();
    void DrawBar();
    DensityQuantity ShownQuantity() const;  // of the density view
    void Remember() const;

    MainWindowLogic& logic_;
    std::function<void()> main_changed_;
    QTabWidget* tabs_ = nullptr;
    std::array<QLineEdit*, kFieldInputCount> inputs_{};
    std::array<QLabel*, kFieldInputCount> hints_{};
    QComboBox* quantity_ = nullptr;
    QLabel* figures_ = nullptr;
    QPushButton* density_button_ = nullptr;
    QComboBox* scale_ = nullptr;
    QComboBox* shown_quantity_ = nullptr;  // |J| or power density
    QLabel* colour_bar_ = nullptr;
    TrimTab* trim_ = nullptr;
    AccuracyTab* accuracy_ = nullptr;
    TerminalsTab* terminals_ = nullptr;
    HeatTab* heat_ = nullptr;
};

}  // namespace karvento
