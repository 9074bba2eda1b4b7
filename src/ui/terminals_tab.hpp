// SPDX-License-Identifier: GPL-3.0-or-later
// The "Anschlüsse" tab of the analysis window: the terminals of the
// arrangement (+, -, A … H) with the resistance between every two, the
// others floating; a four-point transresistance chosen from four lists;
// and the probe, the resistance between small contacts at two cells picked
// on the grid. The table follows the drawing while the tab is shown.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

#include "model/arrangement.hpp"
#include "ui/main_window_logic.hpp"
#include "ui/terminals_panel.hpp"

namespace karvento {

class TerminalsTab : public QWidget {
public:
    TerminalsTab(MainWindowLogic& logic, QWidget* parent);

    // The matrix of the arrangement as it is now, unless it is the one shown.
    void Refresh();

    QTableWidget* table() const { return table_; }
    QComboBox* four_point(int k) const { return four_point_[static_cast<std::size_t>(k)]; }
    QLabel* four_point_value() const { return four_point_value_; }
    QLabel* problem() const { return problem_; }
    QPushButton* probe_button() const { return probe_; }
    QLabel* probe_result() const { return probe_result_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowMatrix();
    void ShowFourPoint();
    void Probe();

    MainWindowLogic& logic_;
    QTableWidget* table_;
    std::array<QComboBox*, 4> four_point_{};
    QLabel* four_point_value_;
    QLabel* problem_;
    QPushButton* probe_;
    QLabel* probe_result_;
    QTimer follow_;
    TerminalsPanel panel_;
    std::optional<Arrangement> shown_;   // the arrangement the table is of
};

}  // namespace karvento
