// SPDX-License-Identifier: GPL-3.0-or-later
// The trim chart holds the sweep's points on the right axes, and its picture
// is a PNG of the size asked for with the curves drawn in it.
#include "chart/trim_chart.hpp"

#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QGraphicsScene>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>
#include <memory>

namespace karvento {
namespace {

// R rises 2 → 2.1 → 2.3 → 2.6 ohm over three cut cells.
SweepResult RisingSweep()
{
    SweepResult sweep;
    sweep.r0 = 2.0;
    const double r[] = {2.1, 2.3, 2.6};
    double previous = sweep.r0;
    for (int k = 0; k < 3; ++k) {
        sweep.steps.push_back({k + 1, CutCell{5, k}, r[k], r[k] - previous, 0.5});
        previous = r[k];
    }
    return sweep;
}

const TrimChartTexts kTexts{"Schnittlänge in Zellen", "R in Ohm", "Empfindlichkeit in Ohm je Zelle", "R", "ΔR", "Ziel"};

QList<QPointF> Points(QAbstractSeries* series) { return static_cast<QLineSeries*>(series)->points(); }

QValueAxis* Axis(QAbstractSeries* series, Qt::Alignment alignment)
{
    for (QAbstractAxis* axis : series->attachedAxes())
        if (axis->alignment() == alignment) return static_cast<QValueAxis*>(axis);
    return nullptr;
}

// The right axis shows the quantity chosen, step by step, under the name
// the caller gives it.
TEST(TrimChart, RightAxisShowsTheQuantityChosen)
{
    SweepResult sweep = RisingSweep();
    for (std::size_t k = 0; k < sweep.steps.size(); ++k) {
        SweepStep& s = sweep.steps[k];
        s.noise_db = 0.5 * static_cast<double>(k + 1);
        s.tip_factor = 2.0 + static_cast<double>(k);
        s.depth = 0.1 * static_cast<double>(k + 1);
        s.trim_fraction = s.r / sweep.r0 - 1;
    }
    struct Case {
        TrimChartRight right;
        double SweepStep::*value;
    };
    for (const Case& c : {Case{TrimChartRight::NoiseDb, &SweepStep::noise_db}, Case{TrimChartRight::TipFactor, &SweepStep::tip_factor},
                          Case{TrimChartRight::Depth, &SweepStep::depth}, Case{TrimChartRight::TrimFraction, &SweepStep::trim_fraction}}) {
        TrimChartTexts texts = kTexts;
        texts.right = c.right;
        texts.sensitivity_axis = "rechts";
        const std::unique_ptr<QChart> chart(BuildTrimChart(sweep, std::nullopt, texts));
        const QList<QPointF> points = Points(chart->series()[1]);
        ASSERT_EQ(points.size(), 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(points[k], QPointF(k + 1, sweep.steps[static_cast<std::size_t>(k)].*c.value));
        EXPECT_EQ(Axis(chart->series()[1], Qt::AlignRight)->titleText(), "rechts");
    }
}

TEST(TrimChart, SeriesHoldTheSweepOnTheirAxes)
{
    const std::unique_ptr<QChart> chart(BuildTrimChart(RisingSweep(), 2.5, kTexts));
    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_EQ(series.size(), 3);

    // R from the uncut film on; the rise of each step; the target across.
    EXPECT_EQ(Points(series[0]), (QList<QPointF>{{0, 2.0}, {1, 2.1}, {2, 2.3}, {3, 2.6}}));
    const QList<QPointF> rise = Points(series[1]);
    ASSERT_EQ(rise.size(), 3);
    const double expected_rise[] = {0.1, 0.2, 0.3};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rise[k].x(), k + 1);
        EXPECT_NEAR(rise[k].y(), expected_rise[k], 1e-12);
    }
    EXPECT_EQ(series[2]->name(), "Ziel");

    // R and the target on the left axis, the rise on the right one, all on
    // the cut length below; each axis spans its values.
    QValueAxis* r_axis = Axis(series[0], Qt::AlignLeft);
    QValueAxis* dr_axis = Axis(series[1], Qt::AlignRight);
    ASSERT_NE(r_axis, nullptr);
    ASSERT_NE(dr_axis, nullptr);
    EXPECT_EQ(Axis(series[2], Qt::AlignLeft), r_axis);
    EXPECT_EQ(r_axis->titleText(), "R in Ohm");
    EXPECT_EQ(dr_axis->titleText(), "Empfindlichkeit in Ohm je Zelle");
    EXPECT_LE(r_axis->min(), 2.0);
    EXPECT_GE(r_axis->max(), 2.6);
    EXPECT_LE(dr_axis->min(), 0.1);
    EXPECT_GE(dr_axis->max(), 0.3);
    for (QAbstractSeries* s : series) {
        QValueAxis* length_axis = Axis(s, Qt::AlignBottom);
        ASSERT_NE(length_axis, nullptr);
        EXPECT_EQ(length_axis->titleText(), "Schnittlänge in Zellen");
        EXPECT_LE(length_axis->min(), 0.0);
        EXPECT_GE(length_axis->max(), 3.0);
    }
    QValueAxis* length_axis = Axis(series[0], Qt::AlignBottom);
    EXPECT_EQ(Points(series[2]), (QList<QPointF>{{length_axis->min(), 2.5}, {length_axis->max(), 2.5}}));
}

// Without a target there is no target line; a sweep that cut nothing (the
// uncut film already reached the target) still gives a chart with its one R.
TEST(TrimChart, WithoutTargetOrSteps)
{
    const std::unique_ptr<QChart> plain(BuildTrimChart(RisingSweep(), std::nullopt, kTexts));
    EXPECT_EQ(plain->series().size(), 2);
    SweepResult uncut;
    uncut.r0 = 7.0;
    uncut.end = SweepEnd::TargetReached;
    const std::unique_ptr<QChart> chart(BuildTrimChart(uncut, 5.0, kTexts));
    ASSERT_EQ(chart->series().size(), 3);
    EXPECT_EQ(Points(chart->series()[0]), (QList<QPointF>{{0, 7.0}}));
    EXPECT_TRUE(Points(chart->series()[1]).isEmpty());
    QValueAxis* r_axis = Axis(chart->series()[0], Qt::AlignLeft);
    EXPECT_LE(r_axis->min(), 5.0);
    EXPECT_GE(r_axis->max(), 7.0);
    EXPECT_FALSE(RenderChartPng(*chart, {300, 200}).isEmpty());
}

int CountNear(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                         std::abs(c.blue() - colour.blue()) < 40;
        }
    return count;
}

// The drawn shape beside the grid: R 2.01 ± 0.01 uncut, 2.12 ± 0.02 and
// 2.35 ± 0.05 after one and two cells, no value after the third.
ShapeSweepResult DrawnShape()
{
    ShapeSweepResult shape;
    shape.uncut = {2.01, 0.01, 2.0, true};
    shape.steps = {{2.12, 0.02, 2.0, true}, {2.35, 0.05, 2.0, true}, ContinuumEstimate{}};
    return shape;
}

TEST(TrimChart, TheDrawnShapeBesideTheGridWithItsErrorBand)
{
    TrimChartTexts texts = kTexts;
    texts.shape_series = "gezeichnete Form";
    texts.length_per_cell = 0.1;
    const ShapeSweepResult shape = DrawnShape();
    const std::unique_ptr<QChart> chart(BuildTrimChart(RisingSweep(), 2.5, texts, &shape));
    const QList<QAbstractSeries*> series = chart->series();
    ASSERT_EQ(series.size(), 5);
    EXPECT_EQ(series[0]->name(), "R");
    // The band of R ± error, then R where the drawn shape has a value, at
    // the cut lengths of the grid's sweep.
    auto* band = qobject_cast<QAreaSeries*>(series[3]);
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(series[4]->type(), QAbstractSeries::SeriesTypeLine);
    EXPECT_EQ(series[4]->name(), "gezeichnete Form");
    const QList<QPointF> drawn = Points(series[4]);
    ASSERT_EQ(drawn.size(), 3);
    const double r[] = {2.01, 2.12, 2.35}, error[] = {0.01, 0.02, 0.05};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(drawn[k].x(), 0.1 * k, 1e-12);
        EXPECT_EQ(drawn[k].y(), r[k]);
        EXPECT_NEAR(band->upperSeries()->at(k).y(), r[k] + error[k], 1e-12);
        EXPECT_NEAR(band->lowerSeries()->at(k).y(), r[k] - error[k], 1e-12);
        EXPECT_EQ(band->lowerSeries()->at(k).x(), drawn[k].x());
    }
    // Both on the axes of the grid's R.
    QValueAxis* r_axis = Axis(series[0], Qt::AlignLeft);
    EXPECT_EQ(Axis(series[4], Qt::AlignLeft), r_axis);
    EXPECT_EQ(Axis(series[3], Qt::AlignLeft), r_axis);
    EXPECT_EQ(Axis(series[4], Qt::AlignBottom), Axis(series[0], Qt::AlignBottom));
    EXPECT_GE(r_axis->max(), 2.6);
    EXPECT_LE(r_axis->min(), 2.0);
    // Drawn: its curve leaves a trace in its colour, and the legend names
    // the drawn shape once (the band has no entry of its own).
    const QImage image = QImage::fromData(RenderChartPng(*chart, {640, 400}), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(CountNear(image.copy(chart->plotArea().toRect()), static_cast<QLineSeries*>(series[4])->pen().color()), 50);
    int shown = 0;
    for (QLegendMarker* marker : chart->legend()->markers())
        if (marker->isVisible()) {
            ++shown;
            EXPECT_NE(marker->series(), series[3]);
        }
    EXPECT_EQ(shown, 4);
}

// A sweep of the drawn shape without a single value adds nothing.
TEST(TrimChart, ADrawnShapeWithoutValuesAddsNoSeries)
{
    ShapeSweepResult none;
    none.end = ShapeSweepEnd::CornerContact;
    none.steps.resize(3);
    const std::unique_ptr<QChart> chart(BuildTrimChart(RisingSweep(), std::nullopt, kTexts, &none));
    EXPECT_EQ(chart->series().size(), 2);
}

TEST(TrimChart, PictureHasTheSizeAndTheCurves)
{
    const std::unique_ptr<QChart> chart(BuildTrimChart(RisingSweep(), 2.5, kTexts));
    const QByteArray png = RenderChartPng(*chart, {640, 400});
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 400));
    // Inside the plot area (the chart keeps the layout it was drawn with)
    // each curve leaves a trace in the colour of its pen.
    const QRect plot = chart->plotArea().toRect();
    ASSERT_TRUE(QRect(0, 0, 640, 400).contains(plot));
    ASSERT_GT(plot.width(), 300);
    for (QAbstractSeries* s : chart->series())
        EXPECT_GT(CountNear(image.copy(plot), static_cast<QLineSeries*>(s)->pen().color()), 100) << s->name().toStdString();
    // The chart is the caller's again, and can be drawn once more.
    EXPECT_EQ(chart->scene(), nullptr);
    EXPECT_EQ(QImage::fromData(RenderChartPng(*chart, {320, 240}), "PNG").size(), QSize(320, 240));
}

// A chart shown in a view (here: a scene) is not taken away from it.
TEST(TrimChart, NoPictureOfAChartInAScene)
{
    QGraphicsScene scene;
    QChart* chart = BuildTrimChart(RisingSweep(), std::nullopt, kTexts);
    scene.addItem(chart);
    EXPECT_TRUE(RenderChartPng(*chart, {320, 240}).isEmpty());
    EXPECT_EQ(chart->scene(), &scene);
    std::unique_ptr<QChart> empty(BuildTrimChart(RisingSweep(), std::nullopt, kTexts));
    EXPECT_TRUE(RenderChartPng(*empty, {0, 240}).isEmpty());
}

}  // namespace
}  // namespace karvento
