// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/bitmap_import.hpp"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <unordered_map>
#include <vector>

#include "io/dxf_import.hpp"
#include "io/geometry_trace.hpp"
#include "io/import_error.hpp"

namespace karvento {

namespace {

// Multiplies in double so that two int sizes cannot overflow before the comparison: 4096 × 4096 =
// 16,777,216 pixels equals the limit and passes, while 4097 × 4096 is refused.
void CheckSize(int w, int h)
{
    if (static_cast<double>(w) * h > static_cast<double>(kBitmapPixelLimit))
        throw ImportError(MessageId::ImportBitmapTooLarge, {std::to_string(w), std::to_string(h), std::to_string(kBitmapPixelLimit)});
}

}  // namespace

Geometry BitmapGeometry(const QImage& picture, double pixel_um)
{
    if (!std::isfinite(pixel_um) || pixel_um <= 0) throw ImportError(MessageId::AnalysisCellSize);
    if (picture.isNull()) throw ImportError(MessageId::ImportBitmapUnreadable);
    CheckSize(picture.width(), picture.height());
    // ARGB32 makes every scan line an array of QRgb, which the reinterpret_cast below relies on;
    // the conversion runs only after CheckSize.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();

    // 1. A label per colour, in the order the colours first appear.
    std::vector<int> labels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    std::unordered_map<QRgb, int> label_of;
    std::vector<QRgb> colours;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // A pixel less than half opaque keeps label −1 and belongs to no shape.
            if (qAlpha(line[x]) < 128) continue;
            // Masking off alpha puts the same colour at different opacities under one label.
            const QRgb rgb = line[x] & 0xffffff;
            // try_emplace hands out the next index only for an unseen colour, so labels count up
            // in scan order from the picture's top line.
            auto [it, added] = label_of.try_emplace(rgb, static_cast<int>(colours.size()));
            if (added) colours.push_back(rgb);
            // Row 0 of the grid is the picture's bottom line.
            labels[static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = it->second;
        }
    }

    // 2. The outline of each colour's regions: first how many sides lie
    //    between pixels of different colours, each one edge of an outline.
    const auto label_at = [&](int i, int j) {
        // Outside the picture the label is −1, so a pixel on the border has a differing side
        // there.
        return i < 0 || j < 0 || i >= w || j >= h ? -1 : labels[static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i)];
    };
    std::size_t sides = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int l = label_at(i, j);
            if (l < 0) continue;
            // Each side facing another label, a transparent pixel or the outside counts once: a
            // lone pixel gives 4, two touching pixels of one colour give 6.
            sides += (label_at(i - 1, j) != l) + (label_at(i + 1, j) != l) + (label_at(i, j - 1) != l) + (label_at(i, j + 1) != l);
        }
    // The limit is checked on this count so that a noisy picture is refused before TraceRegions
    // builds its rings.
    if (sides > kBitmapEdgeLimit) throw ImportError(MessageId::ImportBitmapTooDetailed, {std::to_string(kBitmapEdgeLimit)});
    const auto rings = TraceRegions(w, h, static_cast<int>(colours.size()), [&](int i, int j) {
        return labels[static_cast<std::size_t>(j) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i)];
    });
    Geometry g;
    g.units = "px";
    // The extent spans the whole picture, transparent margins included: 100 × 50 pixels at 2 µm
    // give 0 … 200 by 0 … 100 µm.
    g.extent.add({0, 0});
    g.extent.add({w * pixel_um, h * pixel_um});
    for (std::size_t c = 0; c < colours.size(); ++c) {
        Shape s;
        s.rule = FillRule::NonZero;
        s.keys = {{KeyKind::Colour, QColor(colours[c]).name().toStdString()}};
        // rings is indexed by label, so shape c gets the outlines of colour c and the shapes keep
        // first-appearance order.
        s.rings = rings[c];
        for (Ring& r : s.rings)
            for (Point& p : r) p = {p.x * pixel_um, p.y * pixel_um};
        g.shapes.push_back(std::move(s));
    }
    return g;
}

Geometry ReadBitmapFile(const std::string& path, double pixel_um)
{
    // Read the bytes first: the same errors as for the drawings; the
    // picture's size is checked before it is decoded.
    QByteArray bytes = QByteArray::fromStdString(ReadWholeFile(path, kDrawingFileLimit));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader::size reads only the header; when a format cannot tell its size, the check
    // waits for BitmapGeometry after decoding.
    const QSize size = reader.size();
    if (size.isValid()) CheckSize(size.width(), size.height());
    QImage image;
    if (!reader.read(&image)) throw ImportError(MessageId::ImportBitmapUnreadable);
    return BitmapGeometry(image, pixel_um);
}

}  // namespace karvento
