// SPDX-License-Identifier: GPL-3.0-or-later
// Our pixel canvas: 24-bit colour pixels, on which the drawing operations of
// a Surface (surface.hpp) paint exactly these pixels:
//
//  - Rectangle: the outline pixels once each, clockwise from the top-left
//    corner; the fill row by row.
//  - LineTo: integer Bresenham from the current position, one pixel per step
//    along the longer axis; an exact half step on the other axis stays on the
//    start's side. The k-th pixel of a dotted line since the last MoveTo
//    (k = 0, 1, ...) is set when k is even.
//  - TextOut: rendered by Qt (a QGuiApplication must exist) without
//    antialiasing, so glyph pixels are exactly font.colour. The font's pixel
//    size is the largest whose ascent + descent fits font.height; when none
//    fits, nothing is drawn. The brush does not matter.
//  - Polyline: only its pixel lines, as MoveTo/LineTo pairs.
//
// Everything outside the canvas is clipped; a canvas may be empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/colours.hpp"
#include "drawing/surface.hpp"

namespace karvento {

class Canvas final : public Surface {
public:
    Canvas(int width, int height, Colour fill = {255, 255, 255});

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Throws std::out_of_range outside the canvas.
    Colour pixel(int x, int y) const;
    // Row-major pixels as 0xffRRGGBB, width() · height() of them.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::vector<std::uint32_t>& pixels() { return pixels_; }

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void TextOut(int x, int y, std::string_view utf8_text) override;
    void Polyline(std::span<const PointF> points, std::span<const PixelLine> pixels) override;

    int pen_x() const { return pen_x_; }
    int pen_y() const { return pen_y_; }

private:
    void Plot(int x, int y, Colour c);
    // One pixel of a pen stroke; `phase` counts the pixels of the dot pattern.
    void PenPixel(int x, int y, long long& phase);

    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    int pen_x_ = 0, pen_y_ = 0;
    long long dot_phase_ = 0;
};

// The largest pixel size of `family` whose ascent + descent is at most
// cell_height pixels; 0 when none fits. Needs a QGuiApplication.
int TextPixelSize(const std::string& family, int cell_height);

// How TextOut sets a font: its pixel size (0: nothing is drawn) and the
// distance from the top of the character cell to the baseline, in pixels.
struct TextSetting {
    int pixel_size = 0;
    int ascent = 0;
};
TextSetting TextSettingFor(const Font& font);

}  // namespace karvento
