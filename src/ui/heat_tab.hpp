// SPDX-License-Identifier: GPL-3.0-or-later
// The "Erwärmung" tab of the analysis window: the substrate, the materials'
// temperature coefficients and a drive (remembered between sessions); the
// steady state of self-heating at the drive with its figures and the
// temperature view in the main window; a power sweep with the chart of R
// and T_max against the power; the heated zone, typed or dragged on the
// grid; and "Gleichmäßigkeit verbessern", whose suggestion is taken over as
// one step of the history. The computations run off the user-interface
// thread.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "analysis/heat.hpp"
#include "analysis/heater.hpp"
#include "model/arrangement.hpp"
#include "ui/background_task.hpp"
#include "ui/heat_panel.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

class HeatTab : public QWidget {
public:
    HeatTab(MainWindowLogic& logic, std::function<void()> main_changed, QWidget* parent);

    // The document may have changed: the cell size shown, what is enabled.
    void Refresh();
    // The document has changed (edit, undo, redo, open, import): the
    // figures, the colour bar, the chart and the suggestion go.
    void DocumentChanged();

    QLineEdit* input(HeatField f) const { return inputs_[static_cast<std::size_t>(f)]; }
    QLabel* hint(HeatField f) const { return hints_[static_cast<std::size_t>(f)]; }
    QComboBox* quantity() const { return quantity_; }
    QComboBox* mounting() const { return mounting_; }
    QLabel* status() const { return status_; }
    QCheckBox* use_zone() const { return use_zone_; }
    QSpinBox* zone(int k) const { return zone_[static_cast<std::size_t>(k)]; }
    QPushButton* drag_zone_button() const { return drag_zone_; }
    QPushButton* solve_button() const { return solve_; }
    QPushButton* show_button() const { return show_; }
    QPushButton* sweep_button() const { return sweep_; }
    QPushButton* improve_button() const { return improve_; }
    QPushButton* accept_button() const { return accept_; }
    QPushButton* cancel_button() const { return cancel_; }
    QLabel* figures() const { return figures_; }
    QLabel* colour_bar() const { return colour_bar_; }
    QLabel* cell_size() const { return cell_size_; }
    QWidget* chart() const { return chart_; }
    bool running() const { return task_.running(); }
    const std::optional<HeatResult>& result() const { return result_; }
    const std::optional<UniformityResult>& suggestion() const { return suggestion_; }

private:
    HeatPanelRead Read();
    // The inputs with the hints shown; nothing (and a word on the status
    // line) when the substrate or the drive cannot be used.
    std::optional<HeatPanelRead> ReadForRun();
    std::optional<CellRect> Zone() const;
    void Remember() const;
    void ShowHints(const HeatPanelRead& read);
    void SetRunning(bool running, const char* what);
    bool StillTheSame() const;
    void ShowMounting();
    // Everything found so far goes; `why` on the status line.
    void Clear(const QString& why);
    // A computation started at revision `started` that finds the document
    // changed: its result is dropped and the status line says so.
    bool Stale(std::uint64_t started);
    void ShowAlarm(bool alarm);
    void Solve();
    void ShowTemperature();
    void Sweep();
    void Improve();
    void Accept();
    // The arrangement the suggestion would make.
    Arrangement Suggested() const;
    void DragZone();
    void DrawBar();

    MainWindowLogic& logic_;
    std::function<void()> main_changed_;
    std::array<QLineEdit*, kHeatFieldCount> inputs_{};
    std::array<QLabel*, kHeatFieldCount> hints_{};
    QComboBox* quantity_;
    QComboBox* mounting_;
    QLabel* cell_size_;
    QCheckBox* use_zone_;
    std::array<QSpinBox*, 4> zone_{};
    QPushButton* drag_zone_;
    QPushButton* solve_;
    QPushButton* show_;
    QPushButton* sweep_;
    QPushButton* improve_;
    QPushButton* accept_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QLabel* status_;
    QLabel* figures_;
    QLabel* colour_bar_;
    QVBoxLayout* chart_box_;
    QWidget* chart_ = nullptr;
    // What the last computations ran on, and what they found.
    std::optional<Arrangement> solved_on_;
    std::optional<HeatResult> result_;
    std::optional<TemperatureMap> map_;
    std::optional<Arrangement> suggested_on_;
    std::optional<UniformityResult> suggestion_;
    BackgroundTask task_{this};
};

}  // namespace karvento
