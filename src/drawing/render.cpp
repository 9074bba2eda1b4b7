// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/render.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <algorithm>
#include <stdexcept>

#include "drawing/layout.hpp"
#include "model/file_write.hpp"

namespace karvento {

void DrawView(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
              View view, const Solution* solution, const ErrorReport& report_error)
{
    // The check comes before any drawing, so a missing or uncalculated solution leaves the surface
    // untouched.
    if (view == View::Equipotentials && (solution == nullptr || !solution->result_valid))
        throw std::logic_error("the equipotential view needs a calculated result");
    // With an all-zero previous geometry nothing is erased; only the frame of the new area is
    // drawn.
    LayoutGrid(surface, GridGeometry{}, grid, colours);
    switch (view) {
    case View::Regions: DrawRegions(surface, a, grid, colours); break;
    case View::Network: DrawNetwork(surface, a, grid, colours, report_error); break;
    case View::Equipotentials: DrawEquipotentials(surface, a, grid, colours, *solution); break;
    }
}

Canvas RenderView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours, View view,
                  const Solution* solution, const ErrorReport& report_error)
{
    // Size area_right × area_bottom makes the frame's right and bottom edge, which lie one pixel
    // short of that corner, the last column and row.
    Canvas canvas(grid.area_right, grid.area_bottom);
    DrawView(canvas, a, grid, colours, view, solution, report_error);
    return canvas;
}

Recording RecordView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours, View view,
                     const Solution* solution, const ErrorReport& report_error)
{
    Recorder recorder(grid.area_right, grid.area_bottom);
    DrawView(recorder, a, grid, colours, view, solution, report_error);
    return recorder.Take();
}

Canvas DrawingArea(const Canvas& window, const GridGeometry& grid)
{
    // The area is clamped to the window. Rows are copied one by one because the row lengths
    // differ: row y starts at y·window.width() in the source and y·area.width() in the target.
    // With an 800-wide window and a 600-wide area, row 2 copies 1600..2199 to 1200..1799.
    Canvas area(std::min<int>(grid.area_right, window.width()), std::min<int>(grid.area_bottom, window.height()));
    for (int y = 0; y < area.height(); ++y)
        std::copy_n(window.pixels().begin() + static_cast<std::ptrdiff_t>(y) * window.width(), area.width(),
                    area.pixels().begin() + static_cast<std::ptrdiff_t>(y) * area.width());
    return area;
}

std::string EncodePng(const Canvas& canvas)
{
    // An empty canvas gives an empty string, which SavePng treats as failure.
    if (canvas.width() == 0 || canvas.height() == 0) return {};
    // The QImage wraps the canvas's own pixel buffer, with rows 4·width bytes apart, and is saved
    // while that buffer is alive.
    const QImage image(reinterpret_cast<const uchar*>(canvas.pixels().data()), canvas.width(), canvas.height(),
                       canvas.width() * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An encoding failure also gives an empty string.
    if (!image.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

std::optional<std::string> SavePng(const Canvas& canvas, const std::string& path)
{
    const std::string png = EncodePng(canvas);
    // Nothing is written for an empty picture; otherwise the result is the atomic write's error
    // text, or none.
    if (png.empty()) return "the picture is empty";
    return WriteFileAtomically(path, png);
}

}  // namespace karvento
