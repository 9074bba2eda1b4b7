// SPDX-License-Identifier: GPL-3.0-or-later
// Vector pictures of the views: the shapes the drawing code recorded
// (drawing/recording.hpp), with a legend below them, painted through Qt onto
// an SVG document (Qt SVG) or a PDF page (QPdfWriter). Needs a
// QGuiApplication (fonts).
#pragma once

#include <QByteArray>
#include <QPainter>
#include <optional>
#include <string>

#include "analysis/figures.hpp"
#include "drawing/colours.hpp"
#include "drawing/recording.hpp"
#include "model/material.hpp"
#include "model/messages.hpp"

namespace karvento {

// Paints the shapes in the recording's pixel units (the painter's transform
// takes them to the device), clipped to its width × height.
void PaintRecording(QPainter& painter, const Recording& recording);

// What the legend under a picture tells; parts left out are not shown.
struct Legend {
    Language language = Language::German;
    std::optional<Extended> r_ohm;                  // R of the arrangement
    std::optional<double> micrometres_per_pixel;    // the scale: cell size / raster
    std::optional<OperatingPoint> operating_point;
};

// The picture with a band below it that holds, side by side where there is
// room and one under the other where not: R (6 significant digits, with a
// unit prefix), a scale bar of a round length in µm or mm, and the operating
// point; in the scheme's background and frame colours. Without anything to
// tell the picture stays as it is.
Recording WithLegend(const Recording& picture, const ColourScheme& colours, const Legend& legend);

// The picture as the bytes of an SVG document of width × height pixels
// (one user unit per pixel) or of a one-page PDF of that size at 96 pixels
// per inch; empty for an empty picture.
QByteArray SvgDocument(const Recording& picture, const QString& title);
QByteArray PdfDocument(const Recording& picture, const QString& title);

// Write the picture as an SVG or PDF file, whole or not at all; the reason
// when it cannot be written.
std::optional<std::string> SaveSvg(const Recording& picture, const std::string& path);
std::optional<std::string> SavePdf(const Recording& picture, const std::string& path);

}  // namespace karvento
