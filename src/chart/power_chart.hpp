// SPDX-License-Identifier: GPL-3.0-or-later
// The chart of a power sweep of self-heating: R against the dissipated
// power on the left axis, the hottest cell's temperature on the right.
// Built with Qt Charts (needs a QApplication).
#pragma once

#include <QChart>
#include <QString>

#include "analysis/heat.hpp"

namespace karvento {

// The words of the chart, in the caller's language.
struct PowerChartTexts {
    QString power_axis;        // bottom axis, "P in mW"
    QString r_axis;            // left axis, "R in ohm"
    QString temperature_axis;  // right axis, "T_max in °C"
    QString r_series;
    QString temperature_series;
};

// Series 0: R at each power of the sweep (mW) on the left axis; series 1:
// T_max on the right axis. No animation; the caller owns the chart.
QChart* BuildPowerChart(const HeatSweep& sweep, const PowerChartTexts& texts);

}  // namespace karvento
