// SPDX-License-Identifier: GPL-3.0-or-later
// What every view draws on: the pen, brush and font state and the drawing
// operations, in pixel units. Two surfaces implement it: the pixel canvas
// (canvas.hpp), whose pixels the program shows and writes as PNG, and the
// recorder (recording.hpp), which keeps the same operations as lines,
// rectangles, polylines and text for vector pictures.
//
//  - Rectangle(x1, y1, x2, y2): corners in either order; covers the smaller
//    coordinate up to one less than the larger on each axis; outlined with the
//    pen, filled with the brush when the brush is solid.
//  - MoveTo / LineTo: a line from the current position up to but not
//    including the end point. A line to the current position paints nothing.
//  - TextOut(x, y, text): the top-left corner of the character cell at (x, y),
//    glyphs only (the background stays), in font.colour at font.height pixels.
//  - Polyline(points, pixels): a line through points that need not lie on
//    whole pixels (the lines of the field), where pixel (x, y) is the square
//    from (x, y) to (x + 1, y + 1). A vector surface keeps the polyline; the
//    pixel canvas paints `pixels` instead, each as MoveTo(x1, y1),
//    LineTo(x2, y2): the whole pixels the caller chose for it.
//
// Pens are one pixel wide whatever pen.width says (every view uses 1).
// Dotted pen: one pixel on, one off, restarting at every MoveTo and running
// on along a polyline; a rectangle's dotted outline starts at its top-left
// corner and runs clockwise.
#pragma once

#include <span>
#include <string>
#include <string_view>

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

struct PointF {
    double x = 0, y = 0;
    friend bool operator==(PointF, PointF) = default;
};

// A line of whole pixels from (x1, y1) up to but not including (x2, y2).
struct PixelLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class Surface {
public:
    virtual ~Surface() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;

    Pen pen;
    Brush brush;
    Font font;

    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void TextOut(int x, int y, std::string_view utf8_text) = 0;
    virtual void Polyline(std::span<const PointF> points, std::span<const PixelLine> pixels) = 0;

protected:
    Surface() = default;
    Surface(const Surface&) = default;
    Surface& operator=(const Surface&) = default;
};

}  // namespace karvento
