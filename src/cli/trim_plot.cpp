// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/trim_plot.hpp"

#include <memory>

#include "chart/trim_chart.hpp"
#include "model/file_write.hpp"

namespace karvento::cli {

std::optional<std::string> WriteTrimPlot(const SweepResult& sweep, std::optional<double> target, const std::string& path)
{
    // The English axis and series titles for the command-line chart, in the order of
    // TrimChartTexts' fields.
    const TrimChartTexts texts{"cut length in cells", "R in ohm", "sensitivity in ohm per cell",
                               "R", "sensitivity (rise of R per cell)", "target"};
    const std::unique_ptr<QChart> chart(BuildTrimChart(sweep, target, texts));
    const QByteArray png = RenderChartPng(*chart, QSize(800, 500));
    // An empty PNG means the chart could not be rendered, and that becomes the returned reason;
    // otherwise the result is whatever WriteFileAtomically returns.
    if (png.isEmpty()) return std::string("the chart could not be drawn");
    return WriteFileAtomically(path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
}

}  // namespace karvento::cli
