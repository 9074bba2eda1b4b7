// SPDX-License-Identifier: GPL-3.0-or-later
// What the charts of the analyses share: the range of a curve, a value axis
// over it with round numbers, a line series in a colour.
#pragma once

#include <QColor>
#include <QLineSeries>
#include <QPen>
#include <QString>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace karvento {

struct ChartRange {
    double low = 0, high = 0;

    void include(double v)
    {
        if (!std::isfinite(v)) return;
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// An axis over the range, widened a little when it is a single value (an
// axis from a to a shows nothing), with round tick values.
inline QValueAxis* AxisOver(ChartRange range, const QString& title)
{
    if (!(range.high > range.low)) {
        const double pad = range.high != 0 ? std::abs(range.high) * 0.05 : 1.0;
        range = {range.low - pad, range.high + pad};
    }
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(range.low, range.high);
    axis->applyNiceNumbers();
    axis->setLabelFormat("%g");
    return axis;
}

inline QLineSeries* Series(const QString& name, const QColor& colour, Qt::PenStyle style)
{
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(2.0);
    pen.setStyle(style);
    series->setPen(pen);
    return series;
}

}  // namespace karvento
