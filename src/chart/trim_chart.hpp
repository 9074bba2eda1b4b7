// SPDX-License-Identifier: GPL-3.0-or-later
// The chart of a trim sweep: R and its rise per cut cell (the sensitivity)
// against the cut length, with the target as a dashed line when there is
// one. Built with Qt Charts, so the same chart shows in a QChartView of the
// desktop program and is drawn into a PNG picture by karvento-solve.
//
// Qt Charts needs a QApplication (not only a QGuiApplication) to exist
// before a chart is built.
#pragma once

#include <QByteArray>
#include <QChart>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"

namespace karvento {

// What the right axis shows for each step: the rise of R (the
// sensitivity), or what the cut does to the part (SweepStep): the rise of
// the noise index in dB, the tip factor, the depth or the trim fraction.
enum class TrimChartRight { Sensitivity, NoiseDb, TipFactor, Depth, TrimFraction };

// The words of the chart, in the caller's language.
struct TrimChartTexts {
    QString length_axis;       // bottom axis, "cut length in cells"
    QString r_axis;            // left axis, "R in ohm"
    QString sensitivity_axis;  // right axis, "sensitivity in ohm per cell"
    QString r_series;          // legend entry of the R curve
    QString sensitivity_series;
    QString target_series;     // legend entry of the target line
    double length_per_cell = 1.0;  // the bottom axis counts cells times this (mm per cell, say)
    QString shape_series{};        // legend entry of the drawn shape's R, with a sweep of it
    // The quantity of the right axis; sensitivity_axis and
    // sensitivity_series name it.
    TrimChartRight right = TrimChartRight::Sensitivity;
};

// The chart of the sweep: series 0 is R at cut lengths 0 (the uncut film),
// 1, 2, … on the left axis; series 1 is the rise of each step (ΔR at cut
// length k is R(k) − R(k − 1)) on the right axis, or the quantity
// texts.right chooses at each cut length; series 2, only with a
// target, is a horizontal line at the target across the bottom axis, on the
// left axis. With a sweep of the drawn shape (over the same cut) that has a
// value, two series follow on the left axis: the band of R ± its error
// (a QAreaSeries, no legend entry; left out where only one cut length has
// a value) and the drawn shape's R at every cut length where it has a
// value (a QLineSeries with its points shown). No
// animation. The caller owns the chart: a QChartView takes it over with
// setChart(), otherwise give it a parent or delete it.
QChart* BuildTrimChart(const SweepResult& sweep, std::optional<double> target, const TrimChartTexts& texts,
                       const ShapeSweepResult* shape = nullptr);

// The chart laid out at `size` pixels and drawn into `target` of the
// painter (vector shapes on a vector device); false, with nothing drawn,
// when the chart already belongs to a scene or the size is empty.
bool PaintChart(QChart& chart, QSize size, QPainter& painter, const QRectF& target);

// The chart drawn on a white background at `size` pixels, as PNG bytes;
// empty when the chart already belongs to a scene (a QChartView shows it:
// build a second chart for the picture) or the size is empty. The chart
// keeps the size it was drawn at.
QByteArray RenderChartPng(QChart& chart, QSize size);

}  // namespace karvento
