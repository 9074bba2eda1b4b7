// Our pixel canvas: 24-bit colour pixels with the pen, brush and font state
// and the four drawing operations every view is built from.
//
//  - Rectangle(x1, y1, x2, y2): corners in either order; covers the smaller
//    coordinate up to one less than the larger on each axis; outlined with the
//    pen, filled with the brush when the brush is solid.
//  - MoveTo / LineTo: integer Bresenham from the current position up to but
//    not including the end point; a line to the current position paints nothing.
//  - TextOut(x, y, text): the top-left corner of the character cell at (x, y),
//    glyphs only (the background stays), in font.colour at font.height pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/state.hpp"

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
    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    int pen_x_ = 0, pen_y_ = 0;
    long long dot_phase_ = 0;
};

}  // namespace karvento
