// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/canvas.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace karvento {

namespace {

// Packs an opaque colour as 0xAARRGGBB with alpha always 0xff, the RGB32 layout that TextOut
// paints into. For example, r 0x12, g 0x34 and b 0x56 give 0xff123456.
std::uint32_t Argb(Colour c)
{
    return 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

}  // namespace

// A negative size clamps to 0, which gives an empty canvas where every Plot is ignored; pixels are
// stored row by row, width_ to a row.
Canvas::Canvas(int width, int height, Colour fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Argb(fill))
{
}

// Unlike Plot, reading outside the canvas throws out_of_range; the alpha byte is dropped when the
// colour is unpacked.
Colour Canvas::pixel(int x, int y) const
{
    if (!contains(x, y))
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside the canvas");
    const std::uint32_t v = pixels_[static_cast<std::size_t>(y) * width_ + x];
    return Colour{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                  static_cast<std::uint8_t>(v)};
}

void Canvas::Plot(int x, int y, Colour c)
{
    if (contains(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = Argb(c);
}

void Canvas::PenPixel(int x, int y, long long& phase)
{
    // A solid pen draws every pixel, and any other style draws only even phases, so every second
    // pixel. The phase advances even for skipped or off-canvas pixels, which keeps the pattern
    // continuous.
    if (pen.style == PenStyle::Solid || phase % 2 == 0) Plot(x, y, pen.colour);
    ++phase;
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // The second corner is exclusive and either corner may come first: (0,0,3,2) covers columns
    // 0–2 and rows 0–1. A zero width or height draws nothing.
    const int left = std::min(x1, x2), right = std::max(x1, x2) - 1;
    const int top = std::min(y1, y2), bottom = std::max(y1, y2) - 1;
    if (left > right || top > bottom) return;

    if (brush.style == BrushStyle::Solid) {
        // The fill writes pixels_ directly and not through Plot, so it clips to the canvas itself;
        // when the rectangle lies entirely off to one side, x0 > xe and the loop ends at once.
        const int x0 = std::max(left, 0), xe = std::min(right, width_ - 1);
        const int ye = std::min(bottom, height_ - 1);
        const std::uint32_t v = Argb(brush.colour);
        for (int y = std::max(top, 0); y <= ye && x0 <= xe; ++y) {
            auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
            std::fill(row + x0, row + xe + 1, v);
        }
    }

    // Outline clockwise from the top-left corner, every pixel once; a dotted
    // pen starts its pattern afresh at that corner.
    long long phase = 0;
    for (int x = left; x <= right; ++x) PenPixel(x, top, phase);
    for (int y = top + 1; y <= bottom; ++y) PenPixel(right, y, phase);
    // These guards keep a rectangle one pixel high or wide from drawing the same edge twice, which
    // would also shift the dot pattern.
    if (bottom > top)
        for (int x = right - 1; x >= left; --x) PenPixel(x, bottom, phase);
    if (right > left)
        for (int y = bottom - 1; y > top; --y) PenPixel(left, y, phase);
}

void Canvas::MoveTo(int x, int y)
{
    pen_x_ = x;
    pen_y_ = y;
    // Starting a new path restarts the dot pattern on a drawn pixel, while LineTo keeps the phase
    // so that joined segments continue it.
    dot_phase_ = 0;
}

void Canvas::LineTo(int x, int y)
{
    // Bresenham along the major axis; the minor axis steps when the error
    // term is strictly positive, so an exact half step stays behind.
    const int dx = std::abs(x - pen_x_), dy = std::abs(y - pen_y_);
    int px = pen_x_, py = pen_y_;
    const bool x_major = dx >= dy;
    int& along = x_major ? px : py;
    int& across = x_major ? py : px;
    const int major = x_major ? dx : dy, minor = x_major ? dy : dx;
    const int step_along = (x_major ? x >= pen_x_ : y >= pen_y_) ? 1 : -1;
    const int step_across = (x_major ? y >= pen_y_ : x >= pen_x_) ? 1 : -1;
    // The error term is 64-bit so that 2·major cannot overflow between far-apart ints. The end
    // point itself is not plotted: from (0,0) to (3,1) this plots (0,0), (1,0) and (2,1), so the
    // next segment draws the joint once. A zero-length line plots nothing.
    long long d = 2LL * minor - major;
    for (int k = 0; k < major; ++k) {
        PenPixel(px, py, dot_phase_);
        along += step_along;
        if (d > 0) {
            across += step_across;
            d -= 2LL * major;
        }
        d += 2LL * minor;
    }
    pen_x_ = x;
    pen_y_ = y;
}

int TextPixelSize(const std::string& family, int cell_height)
{
    // Counts down from the cell height to the largest pixel size whose ascent plus descent fits
    // the cell, building a font for each try; 0 means no size fits, and no text is drawn.
    for (int size = cell_height; size > 0; --size) {
        QFont f(QString::fromStdString(family));
        f.setPixelSize(size);
        const QFontMetrics m(f);
        if (m.ascent() + m.descent() <= cell_height) return size;
    }
    return 0;
}

TextSetting TextSettingFor(const Font& font)
{
    TextSetting setting;
    setting.pixel_size = TextPixelSize(font.family, font.height);
    if (setting.pixel_size == 0) return setting;
    QFont f(QString::fromStdString(font.family));
    f.setPixelSize(setting.pixel_size);
    // The metrics are measured with antialiasing off, the same way TextOut paints.
    f.setStyleStrategy(QFont::NoAntialias);
    setting.ascent = QFontMetrics(f).ascent();
    return setting;
}

void Canvas::TextOut(int x, int y, std::string_view utf8_text)
{
    // This check comes before the early returns, so a missing QGuiApplication is reported even for
    // empty text or an empty canvas.
    if (QGuiApplication::instance() == nullptr)
        throw std::logic_error("Canvas::TextOut needs a QGuiApplication");
    if (width_ == 0 || height_ == 0 || utf8_text.empty()) return;
    const TextSetting setting = TextSettingFor(font);
    if (setting.pixel_size == 0) return;

    QFont f(QString::fromStdString(font.family));
    f.setPixelSize(setting.pixel_size);
    f.setStyleStrategy(QFont::NoAntialias);

    // Paint straight into our pixels: 0xffRRGGBB is QImage's RGB32 layout.
    QImage image(reinterpret_cast<uchar*>(pixels_.data()), width_, height_,
                 width_ * static_cast<int>(sizeof(std::uint32_t)), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(f);
    painter.setPen(QColor(font.colour.r, font.colour.g, font.colour.b));
    // y is the top of the text, so adding the ascent puts the baseline where QPainter expects it.
    painter.drawText(QPoint(x, y + setting.ascent),
                     QString::fromUtf8(utf8_text.data(), static_cast<qsizetype>(utf8_text.size())));
}

void Canvas::Polyline(std::span<const PointF>, std::span<const PixelLine> pixels)
{
    // The float points are not used, only the ready pixel segments. Each segment begins with its
    // own MoveTo, so each restarts the dot pattern and none is joined to the one before.
    for (const PixelLine& line : pixels) {
        MoveTo(line.x1, line.y1);
        LineTo(line.x2, line.y2);
    }
}

}  // namespace karvento
