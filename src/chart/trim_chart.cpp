// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/trim_chart.hpp"

#include "chart/chart_parts.hpp"

#include <QBuffer>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QAreaSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace karvento {

namespace {

// The drawn shape's R where it has a value, and the band of its error.
struct ShapeCurves {
    QLineSeries* r = nullptr;
    QAreaSeries* band = nullptr;
};

// Builds the drawn shape's R curve and its ±error band from the uncut estimate at length 0 and
// step n's estimate at (n + 1) cells. It skips every estimate that is not available and widens
// r_range to the band's edges. It returns empty curves when no estimate has a value.
ShapeCurves ShapeSeries(const ShapeSweepResult& shape, const TrimChartTexts& texts, ChartRange& r_range)
{
    const QColor colour(0x2e, 0x8b, 0x3e);
    ShapeCurves curves{Series(texts.shape_series, colour, Qt::SolidLine), nullptr};
    curves.r->setPointsVisible(true);
    curves.r->setMarkerSize(5);
    auto* band = new QAreaSeries;
    // Both edge series are children of the band, so deleting the band below deletes them as well.
    auto* upper = new QLineSeries(band);
    auto* lower = new QLineSeries(band);
    const auto add = [&](double length, const ContinuumEstimate& e) {
        if (!e.available()) return;
        curves.r->append(length, e.r);
        upper->append(length, e.r + e.error);
        lower->append(length, e.r - e.error);
        r_range.include(e.r + e.error);
        r_range.include(e.r - e.error);
    };
    add(0, shape.uncut);
    for (std::size_t n = 0; n < shape.steps.size(); ++n) add(static_cast<double>(n + 1) * texts.length_per_cell, shape.steps[n]);
    // Nothing had a value: the curve and the band are deleted, so the caller adds no series.
    if (curves.r->count() == 0) {
        delete curves.r;
        delete band;
        return {};
    }
    // A single value has no band to fill (and an area of one point makes
    // Qt's PDF engine write a closepath without a current point).
    if (upper->count() < 2) {
        // With one point the curve is kept, but the band and its two edge series are dropped.
        delete band;
        return curves;
    }
    band->setUpperSeries(upper);
    band->setLowerSeries(lower);
    QColor fill = colour;
    fill.setAlpha(70);
    band->setBrush(fill);
    band->setPen(QPen(fill, 1.0));
    band->setName(texts.shape_series);
    curves.band = band;
    return curves;
}

}  // namespace

QChart* BuildTrimChart(const SweepResult& sweep, std::optional<double> target, const TrimChartTexts& texts,
                       const ShapeSweepResult* shape)
{
    // 1. The curves: R from the uncut film on, the rise of each step.
    auto* r = Series(texts.r_series, QColor(0x1f, 0x4e, 0x9c), Qt::SolidLine);
    auto* sensitivity = Series(texts.sensitivity_series, QColor(0xd9, 0x6c, 0x00), Qt::SolidLine);
    r->append(0, sweep.r0);
    ChartRange r_range{sweep.r0, sweep.r0};
    // dr_range starts at 0 to 0, and include() only widens it, so the right axis always reaches
    // zero.
    ChartRange dr_range;
    const double unit = texts.length_per_cell;
    // Picks the right-axis value of a step; Sensitivity leaves the switch and returns step.dr, as
    // does any value outside the enum.
    const auto right = [&texts](const SweepStep& step) {
        switch (texts.right) {
        case TrimChartRight::Sensitivity: break;
        case TrimChartRight::NoiseDb: return step.noise_db;
        case TrimChartRight::TipFactor: return step.tip_factor;
        case TrimChartRight::Depth: return step.depth;
        case TrimChartRight::TrimFraction: return step.trim_fraction;
        }
        return step.dr;
    };
    for (const SweepStep& step : sweep.steps) {
        r->append(step.step * unit, step.r);
        const double value = right(step);
        // A step whose chosen value is not finite is left out of the right series, so that series
        // can have fewer points than the R curve.
        if (std::isfinite(value)) {
            sensitivity->append(step.step * unit, value);
            dr_range.include(value);
        }
        r_range.include(step.r);
    }
    // The length is at least one cell, so the axis never collapses: a sweep with no steps at 0.5
    // per cell gives 0 to 0.5.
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
        // The line's ends are read after applyNiceNumbers, so it spans the rounded axis from end
        // to end.
        target_line->append(length_axis->min(), *target);
        target_line->append(length_axis->max(), *target);
        // Including the target keeps the dashed line inside the left axis even when R never
        // reaches it.
        r_range.include(*target);
        chart->addSeries(target_line);
    }

    // 4. The drawn shape's R over its error band.
    const ShapeCurves drawn = shape ? ShapeSeries(*shape, texts, r_range) : ShapeCurves{};
    if (drawn.band) {
        chart->addSeries(drawn.band);
        // Hiding the band's markers leaves the drawn shape a single legend entry, the one of its R
        // curve.
        for (QLegendMarker* marker : chart->legend()->markers(drawn.band)) marker->setVisible(false);
    }
    if (drawn.r) chart->addSeries(drawn.r);

    // 5. R on the left, the sensitivity on the right.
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
    // A null entry is a target line, band or shape curve that was not built. Every other series
    // goes on the length axis, and all except the sensitivity series go on the left axis.
    for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{r, sensitivity, target_line, drawn.band, drawn.r}) {
        if (s == nullptr) continue;
        s->attachAxis(length_axis);
        s->attachAxis(s == sensitivity ? dr_axis : r_axis);
    }
    return chart;
}

bool PaintChart(QChart& chart, QSize size, QPainter& painter, const QRectF& target)
{
    // QGraphicsScene::addItem takes an item out of its previous scene, so a chart already shown by
    // a view is refused rather than taken from it.
    if (chart.scene() != nullptr || size.isEmpty()) return false;
    // 1. Lay the chart out in a scene of its own at the size asked for.
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.setGeometry(QRectF(QPointF(0, 0), size));
    // Activating the layout and delivering posted events lets the chart finish its layout at the
    // new size before it is rendered.
    if (chart.layout() != nullptr) chart.layout()->activate();
    QCoreApplication::sendPostedEvents();
    // 2. Draw it and give the chart back to the caller.
    scene.render(&painter, target, chart.geometry());
    // The chart is removed before the local scene is destroyed, because a scene deletes the items
    // it still holds.
    scene.removeItem(&chart);
    return true;
}

QByteArray RenderChartPng(QChart& chart, QSize size)
{
    if (chart.scene() != nullptr || size.isEmpty()) return {};
    // RGB32 has no alpha channel, so the white fill is the background wherever the chart leaves
    // pixels unpainted.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The painter is destroyed at the closing brace, which ends painting before the image is
        // encoded.
        PaintChart(chart, size, painter, QRectF(QPointF(0, 0), size));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed PNG encode yields empty bytes, the same as a refused chart.
    if (!image.save(&buffer, "PNG")) return {};
    return bytes;
}

}  // namespace karvento
