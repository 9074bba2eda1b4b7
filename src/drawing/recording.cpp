// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/recording.hpp"

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "drawing/canvas.hpp"

namespace karvento {

namespace {

// The centre of pixel (x, y), whose square runs from (x, y) to (x + 1, y + 1).
PointF Centre(int x, int y) { return {x + 0.5, y + 0.5}; }

// Half a pixel step along the line from (x1, y1) to (x2, y2), the longer
// axis counting one pixel per step.
PointF HalfStep(int x1, int y1, int x2, int y2)
{
    // The step count is the longer axis length. LineTo returns before calling this when the end
    // equals the start, so steps is never 0. For example, (0,0)→(4,2) gives steps 4 and a half
    // step of (0.5, 0.25).
    const double steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    return {0.5 * (x2 - x1) / steps, 0.5 * (y2 - y1) / steps};
}

PointF Minus(PointF a, PointF b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

void AppendShifted(Recording& to, const Recording& part, int dx, int dy)
{
    // Each shape is copied, shifted and appended; the target's width and height stay unchanged.
    for (Shape shape : part.shapes) {
        if (auto* r = std::get_if<RectShape>(&shape)) {
            r->left += dx;
            r->right += dx;
            r->top += dy;
            r->bottom += dy;
        } else if (auto* p = std::get_if<PolylineShape>(&shape)) {
            for (PointF& point : p->points) point = {point.x + dx, point.y + dy};
        } else if (auto* t = std::get_if<TextShape>(&shape)) {
            t->x += dx;
            t->baseline += dy;
        }
        to.shapes.push_back(std::move(shape));
    }
}

Recorder::Recorder(int width, int height)
{
    recording_.width = std::max(width, 0);
    recording_.height = std::max(height, 0);
}

void Recorder::Rectangle(int x1, int y1, int x2, int y2)
{
    // Any operation other than LineTo closes the open polyline, so the next LineTo starts a new
    // shape.
    line_open_ = false;
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    // A rectangle with zero width or height records nothing, such as the all-zero previous area in
    // LayoutGrid.
    if (left >= right || top >= bottom) return;
    RectShape r{left, top, right, bottom, std::nullopt, PenStroke()};
    if (brush.style == BrushStyle::Solid) r.fill = brush.colour;
    recording_.shapes.emplace_back(r);
}

void Recorder::MoveTo(int x, int y)
{
    pen_x_ = x;
    pen_y_ = y;
    line_open_ = false;
}

void Recorder::LineTo(int x, int y)
{
    if (x == pen_x_ && y == pen_y_) return;  // paints nothing
    const PointF half = HalfStep(pen_x_, pen_y_, x, y);
    // LineTo continues the last shape only while the line is open and the pen's stroke is
    // unchanged. A pen change between two LineTo calls starts a new polyline.
    auto* open = line_open_ ? std::get_if<PolylineShape>(&recording_.shapes.back()) : nullptr;
    // Example: MoveTo(0,0) then LineTo(4,0) records (0,0.5)–(4,0.5), covering pixels 0..3 edge to
    // edge. A following LineTo(4,3) moves the last point to (4.5,0.5) and appends (4.5,3).
    if (open && open->stroke == PenStroke()) {
        // The corner at the current position becomes a vertex of the line.
        open->points.back() = Centre(pen_x_, pen_y_);
    } else {
        // A new polyline starts half a step before the first pixel's centre, at that pixel's edge.
        recording_.shapes.emplace_back(PolylineShape{{Minus(Centre(pen_x_, pen_y_), half)}, PenStroke()});
        open = &std::get<PolylineShape>(recording_.shapes.back());
    }
    // Up to the far edge of the last pixel painted, one step before the end.
    open->points.push_back(Minus(Centre(x, y), half));
    line_open_ = true;
    pen_x_ = x;
    pen_y_ = y;
}

void Recorder::TextOut(int x, int y, std::string_view utf8_text)
{
    // The check comes before anything else, so a missing QGuiApplication leaves the recording and
    // the open line untouched.
    if (QGuiApplication::instance() == nullptr)
        throw std::logic_error("Recorder::TextOut needs a QGuiApplication");
    line_open_ = false;
    if (utf8_text.empty()) return;
    const TextSetting setting = TextSettingFor(font);
    // A font that resolves to pixel size 0 records nothing.
    if (setting.pixel_size == 0) return;
    // TextOut's y is the top of the character cell, so the baseline lies one ascent below it.
    recording_.shapes.emplace_back(TextShape{static_cast<double>(x), static_cast<double>(y + setting.ascent),
                                             std::string(utf8_text), font.family, setting.pixel_size, font.colour});
}

void Recorder::Polyline(std::span<const PointF> points, std::span<const PixelLine> pixels)
{
    line_open_ = false;
    if (!pixels.empty()) {
        // The current position is taken from the end of the last pixel line. That is where the
        // canvas, painting each pixel line as MoveTo/LineTo, leaves its pen.
        pen_x_ = pixels.back().x2;
        pen_y_ = pixels.back().y2;
    }
    // Fewer than two points record no shape, but the position is still updated.
    if (points.size() < 2) return;
    recording_.shapes.emplace_back(PolylineShape{{points.begin(), points.end()}, PenStroke()});
}

}  // namespace karvento
