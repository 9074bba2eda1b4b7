// SPDX-License-Identifier: GPL-3.0-or-later
// The "Genauigkeit" tab of the analysis window: the arrangement refined
// level after level (every cell split into k × k) off the user-interface
// thread, the levels shown as they finish, and the resistance of the drawn
// shape extrapolated from them next to the grid's.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <cstdint>

#include "analysis/refine.hpp"
#include "io/report_page.hpp"
#include "ui/background_task.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

class AccuracyTab : public QWidget {
public:
    AccuracyTab(MainWindowLogic& logic, QWidget* parent);

    QLineEdit* tolerance() const { return tolerance_; }
    QPushButton* start_button() const { return start_; }
    QPushButton* cancel_button() const { return cancel_; }
    QTableWidget* levels() const { return table_; }
    QLabel* summary() const { return summary_; }
    QLabel* problem() const { return problem_; }
    bool running() const { return task_.running(); }
    // The document changed: the levels found are no longer current.
    void DocumentChanged();
    // The levels and the estimate of the last refinement, when it ran on
    // the arrangement as it is now; nothing otherwise.
    std::optional<ReportContinuum> ForReport() const;

private:
    void Start();
    void LevelDone(const RefinementLevel& level, const ContinuumEstimate& estimate);
    void Finished(const RefinementResult& result);

    MainWindowLogic& logic_;
    QLineEdit* tolerance_;
    QPushButton* start_;
    QPushButton* cancel_;
    QProgressBar* progress_;
    QTableWidget* table_;
    QLabel* summary_;
    QLabel* problem_;
    std::vector<RefinementLevel> done_;
    std::optional<Arrangement> refined_;          // what the levels are of
    std::optional<RefinementEnd> end_;
    std::optional<double> grid_r_;
    std::uint64_t revision_ = 0;   // of the document the refinement runs on
    double pitch_um_ = 0;
    BackgroundTask task_{this};
};

}  // namespace karvento
