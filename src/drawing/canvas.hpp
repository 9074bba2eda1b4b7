// SPDX-License-Identifier: GPL-3.0-or-later
// Our pixel canvas: 24-bit colour pixels with the pen, brush and font state
// and the four drawing operations every view is built from.
//
//  - Rectangle(x1, y1, x2, y2): corners in either order; covers the smaller
//    coordinate up to one less than the larger on each axis; outlined with the
//    pen, filled with the brush when the brush is solid.
//  - MoveTo / LineTo: integer Bresenham from the current position up to but
//    not including the end point, one pixel per step along the longer axis;
//    an exact half step on the other axis stays on the start's side. A line
//    to the current position paints nothing.
//  - TextOut(x, y, text): the top-left corner of the character cell at (x, y),
//    glyphs only (the background stays), in font.colour at font.height pixels.
//
// Pens are one pixel wide whatever pen.width says (every view uses 1).
// Dotted pen: the pattern is one pixel on, one off. It restarts at every
// MoveTo and runs on along a polyline: the k-th pixel of the lines drawn
// since the last MoveTo (k = 0, 1, ...) is set when k is even. A rectangle outline with a
// dotted pen starts the pattern at its top-left corner and runs clockwise.
//
// Text is rendered by Qt (a QGuiApplication must exist) without antialiasing,
// so glyph pixels are exactly font.colour. The font's pixel size is the
// largest whose ascent + descent fits font.height; when none fits, nothing
// is drawn. The brush does not matter: only the glyphs are painted.
//
// Everything outside the canvas is clipped; a canvas may be empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/colours.hpp"

namespace karvento {

enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };

struct Pen {
    Colour colour{0, 0, 0};
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

struct Brush {
    Colour colour{255, 255, 255};
    BrushStyle style = BrushStyle::Solid;
};

struct Font {
    std::string family = "Arial";
    int height = 13;          // height of the character cell in pixels
    Colour colour{0, 0, 0};
};

class Canvas {
public:
    Canvas(int width, int height, Colour fill = {255, 255, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Throws std::out_of_range outside the canvas.
    Colour pixel(int x, int y) const;
    // Row-major pixels as 0xffRRGGBB, width() · height() of them.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::vector<std::uint32_t>& pixels() { return pixels_; }

    Pen pen;
    Brush brush;
    Font font;

    void Rectangle(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void TextOut(int x, int y, std::string_view utf8_text);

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

}  // namespace karvento
