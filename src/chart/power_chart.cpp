// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/power_chart.hpp"

#include <QLegend>

#include "chart/chart_parts.hpp"

namespace karvento {

QChart* BuildPowerChart(const HeatSweep& sweep, const PowerChartTexts& texts)
{
    auto* r = Series(texts.r_series, QColor(0x1f, 0x4e, 0x9c), Qt::SolidLine);
    auto* t = Series(texts.temperature_series, QColor(0xb0, 0x1c, 0x1c), Qt::SolidLine);
    ChartRange power, r_range, t_range;
    // The ranges start at the first point rather than at ChartRange's zero, so each axis spans
    // only the swept values; with no points they stay 0 to 0 and AxisOver widens them to −1 to 1.
    if (!sweep.points.empty()) {
        power = {sweep.points.front().power_w * 1000, sweep.points.front().power_w * 1000};
        r_range = {sweep.points.front().resistance_ohm, sweep.points.front().resistance_ohm};
        t_range = {sweep.points.front().t_max_c, sweep.points.front().t_max_c};
    }
    for (const HeatSweepPoint& p : sweep.points) {
        // Power is plotted in mW, so 0.25 W lands at 250 on the bottom axis.
        r->append(p.power_w * 1000, p.resistance_ohm);
        t->append(p.power_w * 1000, p.t_max_c);
        power.include(p.power_w * 1000);
        r_range.include(p.resistance_ohm);
        t_range.include(p.t_max_c);
    }
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->addSeries(r);
    chart->addSeries(t);
    QValueAxis* power_axis = AxisOver(power, texts.power_axis);
    QValueAxis* r_axis = AxisOver(r_range, texts.r_axis);
    QValueAxis* t_axis = AxisOver(t_range, texts.temperature_axis);
    // Each value axis takes its curve's pen colour, so the reader can tell which axis belongs to
    // which curve.
    r_axis->setLinePenColor(r->pen().color());
    r_axis->setLabelsColor(r->pen().color());
    t_axis->setLinePenColor(t->pen().color());
    t_axis->setLabelsColor(t->pen().color());
    // Only the left axis draws grid lines, so the two value axes do not lay two unaligned grids
    // over the plot.
    t_axis->setGridLineVisible(false);
    chart->addAxis(power_axis, Qt::AlignBottom);
    chart->addAxis(r_axis, Qt::AlignLeft);
    chart->addAxis(t_axis, Qt::AlignRight);
    // Each series is attached only after it and its axes were added to the chart, as Qt Charts
    // requires.
    r->attachAxis(power_axis);
    r->attachAxis(r_axis);
    t->attachAxis(power_axis);
    t->attachAxis(t_axis);
    return chart;
}

}  // namespace karvento
