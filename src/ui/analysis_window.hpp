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
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/averaged_peak.hpp"
#include "ui/background_task.hpp"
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
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildFieldTab();
    FieldPanelInput Inputs() const;
    // The averaged peak for the inputs as they are: shown when known,
    // otherwise computed off the user-interface thread once the inputs have
    // settled (a computation for older inputs is cancelled).
    FieldPanelAveraged AveragedNow();
    struct PeakKey;
    struct PeakRequest;
    // What the averaged peak is to be computed with for the inputs and the
    // document as they are; nothing when the figures need none.
    std::optional<PeakRequest> PeakRequestNow() const;
    void StartAveragedPeak();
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

    // What an averaged peak was computed for: the document's revision and
    // the square's side in cells.
    struct PeakKey {
        std::uint64_t revision = 0;
        double side_cells = 0;
        bool operator==(const PeakKey&) const = default;
    };
    struct KnownPeak {
        PeakKey key;
        AveragedPeak peak;  // for the pastes
    };
    struct PeakRequest {
        AveragedPeakOptions options;
        PeakKey key;
    };
    std::optional<KnownPeak> peak_;
    std::optional<PeakKey> peak_running_;  // what the running computation is for
    QTimer* peak_timer_ = nullptr;
    BackgroundTask peak_task_{this};       // last: its thread ends before the rest goes
};

}  // namespace karvento
