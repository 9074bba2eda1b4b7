// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/trim_chart.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace karvento {

namespace {

struct Range {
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
QValueAxis* AxisOver(Range range, const QString& title)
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

QLineSeries* Series(const QString& name, const QColor& colour, Qt::PenStyle style)
{
    auto* series = new QLineSeries;
    series->setName(name);
    QPen pen(colour);
    pen.setWidthF(2.0);
    pen.setStyle(style);
    series->setPen(pen);
    return series;
}

}  // namespace

QChart* BuildTrimChart(const SweepResult& sweep, std::optional<double> target, const TrimChartTexts& texts)
{
    // 1. The curves: R from the uncut film on, the rise of each step.
    auto* r = Series(texts.r_series, QColor(0x1f, 0x4e, 0x9c), Qt::SolidLine);
    auto* sensitivity = Series(texts.sensitivity_series, QColor(0xd9, 0x6c, 0x00), Qt::SolidLine);
    r->append(0, sweep.r0);
    Range r_range{sweep.r0, sweep.r0};
    Range dr_range;
    const double unit = texts.length_per_cell;
    for (const SweepStep& step : sweep.steps) {
        r->append(step.step * unit, step.r);
        sensitivity->append(step.step * unit, step.dr);
        r_range.include(step.r);
        dr_range.include(step.dr);
    }
    const double length = std::max<double>(1.0, static_cast<double>(sweep.steps.size())) * unit;

    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->addSeries(r);
    chart->addSeries(sensitivity);

    // 2. The cut length below, with round numbers.
    auto* length_axis = new QValueAxis;
    length_axis->setTitleText(texts.length_axis);
    length_axis->setRange(0, length);
    length_axis->applyNiceNumbers();
    length_axis->setLabelFormat("%g");

    // 3. The target across the whole axis.
    QLineSeries* target_line = nullptr;
    if (target && std::isfinite(*target)) {
        target_line = Series(texts.target_series, QColor(0xb0, 0x1c, 0x1c), Qt::DashLine);
        target_line->append(length_axis->min(), *target);
        target_line->append(length_axis->max(), *target);
        r_range.include(*target);
        chart->addSeries(target_line);
    }

    // 4. R on the left, the sensitivity on the right.
    QValueAxis* r_axis = AxisOver(r_range, texts.r_axis);
    QValueAxis* dr_axis = AxisOver(dr_range, texts.sensitivity_axis);
    r_axis->setLinePenColor(r->pen().color());
    r_axis->setLabelsColor(r->pen().color());
    dr_axis->setLinePenColor(sensitivity->pen().color());
    dr_axis->setLabelsColor(sensitivity->pen().color());
    dr_axis->setGridLineVisible(false);
    chart->addAxis(length_axis, Qt::AlignBottom);
    chart->addAxis(r_axis, Qt::AlignLeft);
    chart->addAxis(dr_axis, Qt::AlignRight);
    for (QLineSeries* s : {r, sensitivity, target_line}) {
        if (s == nullptr) continue;
        s->attachAxis(length_axis);
        s->attachAxis(s == sensitivity ? dr_axis : r_axis);
    }
    return chart;
}

bool PaintChart(QChart& chart, QSize size, QPainter& painter, const QRectF& target)
{
    if (chart.scene() != nullptr || size.isEmpty()) return false;
    // 1. Lay the chart out in a scene of its own at the size asked for.
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), size));
    if (chart.layout() != nullptr) chart.layout()->activate();
    QCoreApplication::sendPostedEvents();
    // 2. Draw it and give the chart back to the caller.
    scene.render(&painter, target, chart.geometry());
    scene.removeItem(&chart);
    return true;
}

QByteArray RenderChartPng(QChart& chart, QSize size)
{
    if (chart.scene() != nullptr || size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintChart(chart, size, painter, QRectF(QPointF(0, 0), size));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace karvento
