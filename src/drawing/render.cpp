#include "drawing/render.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

#include "drawing/layout.hpp"
#include "model/file_write.hpp"

namespace karvento {

int ViewWindowWidth(const State& s) { return s.nx * s.raster + 295; }
int ViewWindowHeight(const State& s) { return s.ny * s.raster + 58; }

Canvas RenderView(State& s, View view, const ErrorReport& report_error)
{
    if (view == View::Equipotentials && !s.result_valid)
        throw std::logic_error("the equipotential view needs a calculated result");
    const int width = ViewWindowWidth(s), height = ViewWindowHeight(s);
    SetColours(s);
    // The drawing area of that window ends at (width − 275, height − 38).
    Canvas canvas(width - 275 + 1, height - 38 + 1);
    LayoutGrid(s, canvas, width, height);
    switch (view) {
    case View::Regions: DrawRegions(s, canvas); break;
    case View::Network: DrawNetwork(s, canvas, report_error); break;
    case View::Equipotentials: DrawEquipotentials(s, canvas); break;
    }
    return canvas;
}

std::string EncodePng(const Canvas& canvas)
{
    if (canvas.width() == 0 || canvas.height() == 0) return {};
    const QImage image(reinterpret_cast<const uchar*>(canvas.pixels().data()), canvas.width(), canvas.height(),
                       canvas.width() * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return bytes.toStdString();
}

std::optional<std::string> SavePng(const Canvas& canvas, const std::string& path)
{
    const std::string png = EncodePng(canvas);
    if (png.empty()) return "the picture is empty";
    return WriteFileAtomically(path, png);
}

}  // namespace karvento
