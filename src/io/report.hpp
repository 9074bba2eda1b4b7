// SPDX-License-Identifier: GPL-3.0-or-later
// The one-page report ("Bericht") of a ReportPage (io/report_page.hpp):
// painted on a page (a printer's or a PDF's), or written as a PDF file.
//
// Painting needs a QApplication when the page has a trim sweep (its chart
// is a Qt Charts chart), a QGuiApplication otherwise.
#pragma once

#include <QPainter>
#include <QRectF>
#include <optional>
#include <string>

#include "io/report_page.hpp"

namespace karvento {

// Paints the page into `area` (device pixels, the page's printable part)
// of a device with `pixels_per_mm` pixels to the millimetre.
void PaintReport(QPainter& painter, const QRectF& area, double pixels_per_mm, const ReportPage& page);

// The page as a one-page A4 PDF, written whole or not at all; the reason
// when it cannot be written.
std::optional<std::string> WriteReportPdf(const ReportPage& page, const std::string& path);

}  // namespace karvento
