// SPDX-License-Identifier: GPL-3.0-or-later
// The vector back end of the drawing code: a Surface that keeps what the
// views draw as shapes (filled and outlined rectangles, polylines, text)
// instead of pixels, for pictures that scale (SVG, PDF, the report).
//
// Shapes are in pixel units of the canvas the same drawing would make, where
// pixel (x, y) is the square from (x, y) to (x + 1, y + 1), and they cover
// the pixels the canvas would paint:
//  - a rectangle's fill covers its pixels; its outline is a line one pixel
//    wide through the centres of its outermost pixels;
//  - a MoveTo/LineTo line runs from the edge of its first pixel to the edge
//    of its last along the longer axis (drawn with flat ends, one pixel
//    wide), so a horizontal or vertical line covers exactly its pixels and a
//    dotted one has its dots where the canvas has them;
//  - a Polyline keeps its points; text keeps its baseline and pixel size.
// Nothing is clipped here: whoever paints the shapes clips to width × height.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "drawing/surface.hpp"

namespace karvento {

struct StrokeStyle {
    Colour colour;
    bool dotted = false;  // one pixel on, one off along the line
    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

struct RectShape {
    int left = 0, top = 0, right = 0, bottom = 0;  // pixels left..right-1, top..bottom-1
    std::optional<Colour> fill;
    StrokeStyle outline;
};

struct PolylineShape {
    std::vector<PointF> points;
    StrokeStyle stroke;
};

struct TextShape {
    double x = 0, baseline = 0;  // left end of the baseline
    std::string text;            // UTF-8
    std::string family;
    int pixel_size = 0;
    Colour colour;
};

using Shape = std::variant<RectShape, PolylineShape, TextShape>;

// The shapes of a picture of width × height pixels, in drawing order.
struct Recording {
    int width = 0, height = 0;
    std::vector<Shape> shapes;
};

// `part` moved right by dx and down by dy, drawn after what `to` holds.
void AppendShifted(Recording& to, const Recording& part, int dx, int dy);

class Recorder final : public Surface {
public:
    // An empty picture of width × height pixels (a negative size counts as 0).
    Recorder(int width, int height);

    int width() const override { return recording_.width; }
    int height() const override { return recording_.height; }

    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    // Needs a QGuiApplication for the font's metrics, like the canvas.
    void TextOut(int x, int y, std::string_view utf8_text) override;
    void Polyline(std::span<const PointF> points, std::span<const PixelLine> pixels) override;

    const Recording& recording() const { return recording_; }
    Recording Take() { return std::move(recording_); }

private:
    StrokeStyle PenStroke() const { return {pen.colour, pen.style == PenStyle::Dot}; }

    Recording recording_;
    int pen_x_ = 0, pen_y_ = 0;
    // The polyline that LineTo continues: the last shape, begun at the last
    // MoveTo with the pen it still has.
    bool line_open_ = false;
};

}  // namespace karvento
