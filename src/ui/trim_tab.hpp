// SPDX-License-Identifier: GPL-3.0-or-later
// The "Abgleich" tab of the analysis window: a laser cut defined by its
// type, start cell, direction and lengths (the start cell and direction can
// be picked with the mouse on the grid), simulated off the user-interface
// thread with a chart of R and the sensitivity against the cut length, and
// made on the arrangement as one step of the history.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>

#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "analysis/trim_plan.hpp"
#include "io/report_page.hpp"
#include "model/arrangement.hpp"
#include "ui/background_task.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

class TrimTab : public QWidget {
public:
    TrimTab(MainWindowLogic& logic, std::function<void()> main_changed, QWidget* parent);

    // The cut as the inputs give it now.
    CutShape Cut() const;
    // The document changed: what the last sweep found is no longer current.
    void DocumentChanged();

    QComboBox* kind() const { return kind_; }
    QSpinBox* start_x() const { return x_; }
    QSpinBox* start_y() const { return y_; }
    QComboBox* direction() const { return direction_; }
    QSpinBox* length() const { return length_; }
    QComboBox* turn() const { return turn_; }
    QSpinBox* length2() const { return length2_; }
    QLineEdit* target() const { return target_; }
    // The kerf of the sweep of the drawn shape in µm (empty: one cell) and
    // whether the sweep runs on the drawn shape too.
    QLineEdit* kerf() const { return kerf_; }
    QCheckBox* drawn_shape() const { return drawn_; }
    // R of the grid and of the drawn shape per step (hidden without the latter).
    QTableWidget* shape_table() const { return table_; }
    const std::optional<ShapeSweepResult>& shape_result() const { return shape_result_; }
    QPushButton* pick_button() const { return pick_; }
    // "Schnitt vorschlagen": searches the cut that trims parts from 30 %
    // below the target up to it with the least noise rise (PlanTrim), and
    // puts it into the inputs and the preview.
    QPushButton* suggest_button() const { return suggest_; }
    QPushButton* simulate_button() const { return simulate_; }
    QPushButton* cancel_button() const { return cancel_; }
    QPushButton* apply_button() const { return apply_; }
    QProgressBar* progress() const { return progress_; }
    QLabel* problem() const { return problem_; }
    QLabel* summary() const { return summary_; }
    bool running() const { return task_.running(); }
    // The chart of R and the sensitivity of the last sweep (nothing before one).
    QWidget* chart() const { return chart_; }
    // What the chart's right axis shows (TrimChartRight, in its order).
    QComboBox* right_axis() const { return right_axis_; }
    // The chart's legend below it, wrapped where the window is narrow.
    QLabel* legend() const { return legend_; }
    const std::optional<SweepResult>& result() const { return result_; }
    // The cut, its target and the sweep of the last simulation, when it ran
    // on the arrangement as it is now; nothing otherwise.
    std::optional<ReportTrim> ForReport() const;

private:
    void ShowInputsOfKind();
    // The path of the cut as the inputs stand, over the region view.
    void Preview();
    void ShowLengths();
    void Clear(const QString& summary);
    void Pick();
    void Simulate();
    void Suggest();
    void Suggested(const TrimPlanResult& result);
    void SetCut(const CutShape& cut);
    void Finished(SweepResult result, std::optional<ShapeSweepResult> shape);
    void ShowShapeTable();
    void Apply();
    void ShowChart();

    MainWindowLogic& logic_;
    std::function<void()> main_changed_;
    QFormLayout* form_;
    QComboBox* kind_;
    QSpinBox* x_;
    QSpinBox* y_;
    QComboBox* direction_;
    QSpinBox* length_;
    QComboBox* turn_;
    QSpinBox* length2_;
    QSpinBox* offset_;
    QSpinBox* pitch_;
    QSpinBox* count_;
    QLabel* length_mm_;
    QLabel* length2_mm_;
    QHBoxLayout* length2_row_;
    QLineEdit* target_;
    QLineEdit* kerf_;
    QCheckBox* drawn_;
    QComboBox* right_axis_;
    QTableWidget* table_;
    QPushButton* pick_;
    QPushButton* simulate_;
    QPushButton* suggest_;
    QPushButton* cancel_;
    QPushButton* apply_;
    QProgressBar* progress_;
    QLabel* problem_;
    QLabel* summary_;
    QVBoxLayout* chart_box_;
    QWidget* chart_ = nullptr;
    QLabel* legend_ = nullptr;
    // The revision of the document the last sweep ran on, and what it found.
    std::uint64_t simulated_revision_ = 0;
    std::optional<Arrangement> simulated_;
    std::optional<double> simulated_target_;
    CutShape simulated_cut_;
    std::optional<SweepResult> result_;
    std::optional<ShapeSweepResult> shape_result_;
    double simulated_kerf_um_ = 0;  // 0: one cell
    double simulated_pitch_um_ = 0; // the cell size the sweep ran on
    BackgroundTask task_{this};
};

}  // namespace karvento
