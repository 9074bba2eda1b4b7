// SPDX-License-Identifier: GPL-3.0-or-later
// The report ("Bericht") of a ReportPage (io/report_page.hpp): painted on
// a page (a printer's or a PDF's), or written as a PDF file.
//
// Painting needs a QApplication when the page has a trim sweep (its chart
// is a Qt Charts chart), a QGuiApplication otherwise.
#pragma once

#include <QPainter>
#include <QRectF>
#include <functional>
#include <optional>
#include <string>

#include "io/report_page.hpp"

namespace karvento {

// Paints the page into `area` (device pixels, the page's printable part)
// of a device with `pixels_per_mm` pixels to the millimetre. What does not
// fit on one page goes on the next: `new_page` starts it (false: the rest
// is painted over the page, as no device should have it). No text on the
// page is smaller than 7 pt; text of the picture that would be is left out.
void PaintReport(QPainter& painter, const QRectF& area, double pixels_per_mm, const ReportPage& page,
                 const std::function<bool()>& new_page);

// The page as an A4 PDF (a second page when the content needs it), written
// whole or not at all; the reason when it cannot be written.
std::optional<std::string> WriteReportPdf(const ReportPage& page, const std::string& path);

}  // namespace karvento
