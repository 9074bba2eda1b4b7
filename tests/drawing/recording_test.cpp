// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/recording.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "drawing_support.hpp"

namespace karvento {
namespace {

// Checks that the shapes a Recorder records line up with the pixels a Canvas paints for the same
// calls. Each test makes the same drawing calls on a Recorder and on a fresh white Canvas with the
// same pen, brush or font. It pulls one kind of shape out of the recording with ShapesOf, which
// filters recording().shapes with std::get_if and keeps their order. It then compares the shape's
// coordinates with the bounding box of the painted pixels: rectangle edges are half-open, straight
// lines run through pixel centres, and text keeps the canvas baseline.
template <typename T>
std::vector<T> ShapesOf(const Recording& r)
{
    std::vector<T> found;
    for (const Shape& s : r.shapes)
        if (const auto* t = std::get_if<T>(&s)) found.push_back(*t);
    return found;
}

// A rectangle keeps the pixels the canvas paints for it (its outline and
// fill), its brush when solid, and the pen of its outline.
TEST(Recorder, RectangleKeepsItsPixelsItsFillAndItsOutline)
{
    struct Case {
        int x1, y1, x2, y2;
        BrushStyle brush;
        PenStyle pen;
    };
    // Corners come in both orders so the recorded edges cannot depend on which corner comes first;
    // the last case has x1 == x2, and if the canvas paints nothing for it then no RectShape may be
    // recorded either.
    const Case cases[] = {
        {2, 3, 5, 7, BrushStyle::Solid, PenStyle::Solid}, {5, 7, 2, 3, BrushStyle::Clear, PenStyle::Dot},
        {2, 7, 5, 3, BrushStyle::Solid, PenStyle::Dot},   {4, 3, 4, 9, BrushStyle::Solid, PenStyle::Solid},
    };
    for (const Case& c : cases) {
        Recorder recorder(10, 10);
        recorder.pen = Pen{kBlack, 1, c.pen};
        recorder.brush = Brush{kGrey, c.brush};
        recorder.Rectangle(c.x1, c.y1, c.x2, c.y2);
        Canvas canvas(10, 10, kWhite);
        canvas.pen = recorder.pen;
        canvas.brush = recorder.brush;
        canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
        // The bounds start beyond the canvas, at 10 and -1, so the first painted pixel replaces
        // them; x1 still -1 afterwards means nothing was painted.
        int x0 = 10, x1 = -1, y0 = 10, y1 = -1;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (canvas.pixel(x, y) != kWhite) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }

        const auto rects = ShapesOf<RectShape>(recorder.recording());
        // Edges are half-open: painted columns 2..4 must give left 2 and right 5, which is why
        // right and bottom are checked against x1 + 1 and y1 + 1.
        ASSERT_EQ(rects.size(), x1 < 0 ? 0u : 1u) << c.x1 << "," << c.y1;
        if (x1 < 0) continue;
        const RectShape& r = rects.front();
        EXPECT_EQ(r.left, x0);
        EXPECT_EQ(r.right, x1 + 1);
        EXPECT_EQ(r.top, y0);
        EXPECT_EQ(r.bottom, y1 + 1);
        // Only a Solid brush leaves a fill colour; a Clear brush leaves fill empty.
        EXPECT_EQ(r.fill.has_value(), c.brush == BrushStyle::Solid);
        if (r.fill) {
            EXPECT_EQ(*r.fill, kGrey);
        }
        // The outline's flag is true exactly for a dotted pen.
        EXPECT_EQ(r.outline, (StrokeStyle{kBlack, c.pen == PenStyle::Dot}));
    }
}

// A horizontal or vertical line covers, from edge to edge, exactly the
// pixels the canvas paints for it, whichever way it runs.
TEST(Recorder, StraightLinesCoverTheCanvasPixels)
{
    // Each horizontal and each vertical line is drawn once in each direction.
    const PixelLine lines[] = {{2, 3, 7, 3}, {7, 3, 2, 3}, {4, 1, 4, 8}, {4, 8, 4, 1}};
    for (const PixelLine& l : lines) {
        Recorder recorder(10, 10);
        recorder.MoveTo(l.x1, l.y1);
        recorder.LineTo(l.x2, l.y2);
        const auto polylines = ShapesOf<PolylineShape>(recorder.recording());
        ASSERT_EQ(polylines.size(), 1u);
        ASSERT_EQ(polylines.front().points.size(), 2u);
        const PointF a = polylines.front().points[0], b = polylines.front().points[1];

        Canvas canvas(10, 10, kWhite);
        canvas.MoveTo(l.x1, l.y1);
        canvas.LineTo(l.x2, l.y2);
        int x0 = 10, x1 = -1, y0 = 10, y1 = -1;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (canvas.pixel(x, y) == kBlack) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // Across the line, both points sit on a pixel centre, so row 3 gives y 3.5; along it, they
        // span from the first pixel's near edge to the last one's far edge; a.x + a.y is the first
        // point's place along the run, so it must be the smaller sum for a forward line and the
        // larger for a backward one.
        if (l.y1 == l.y2) {  // one pixel high, from the left edge of x0 to the right edge of x1
            EXPECT_EQ(std::min(a.x, b.x), x0);
            EXPECT_EQ(std::max(a.x, b.x), x1 + 1);
            EXPECT_EQ(a.y, y0 + 0.5);
            EXPECT_EQ(b.y, y0 + 0.5);
        } else {
            EXPECT_EQ(std::min(a.y, b.y), y0);
            EXPECT_EQ(std::max(a.y, b.y), y1 + 1);
            EXPECT_EQ(a.x, x0 + 0.5);
            EXPECT_EQ(b.x, x0 + 0.5);
        }
        // Starting at the first pixel the canvas paints.
        EXPECT_EQ(l.x1 <= l.x2 && l.y1 <= l.y2 ? std::min(a.x + a.y, b.x + b.y) : std::max(a.x + a.y, b.x + b.y),
                  a.x + a.y);
    }
}

// From one MoveTo, LineTo calls join one polyline whose corners are shared: the run along row 0
// ends at 5.5, the centre of column 5, where the run down column 5 starts.
TEST(Recorder, LinesFromOneMoveToAreOnePolylineWhileThePenStays)
{
    Recorder recorder(20, 20);
    recorder.MoveTo(0, 0);
    recorder.LineTo(5, 0);
    recorder.LineTo(5, 0);  // to the current position: nothing
    recorder.LineTo(5, 5);
    recorder.MoveTo(10, 10);
    recorder.LineTo(12, 10);
    // Changing the pen colour mid-path ends the polyline, so the next segment starts a new one at
    // (12.5, 10), the centre of column 12 at the top edge of row 10.
    recorder.pen.colour = kGrey;
    recorder.LineTo(12, 14);  // another pen: another polyline
    const auto polylines = ShapesOf<PolylineShape>(recorder.recording());
    ASSERT_EQ(polylines.size(), 3u);
    EXPECT_EQ(polylines[0].points, (std::vector<PointF>{{0, 0.5}, {5.5, 0.5}, {5.5, 5}}));
    EXPECT_EQ(polylines[1].points, (std::vector<PointF>{{10, 10.5}, {12, 10.5}}));
    EXPECT_EQ(polylines[2].points, (std::vector<PointF>{{12.5, 10}, {12.5, 14}}));
    EXPECT_EQ(polylines[2].stroke.colour, kGrey);
}

// Polyline takes float points for the recording and pixel lines for the canvas: the points are
// recorded exactly as given, and the canvas paints the same as drawing each pixel line with MoveTo
// and LineTo.
TEST(Recorder, PolylineKeepsItsPointsWhereTheCanvasPaintsItsPixelLines)
{
    const PointF points[] = {{1.25, 2.5}, {3.75, 4.0}, {6.0, 4.5}};
    const PixelLine pixels[] = {{1, 2, 4, 4}, {4, 4, 6, 5}};
    Recorder recorder(10, 10);
    recorder.Polyline(points, pixels);
    const auto polylines = ShapesOf<PolylineShape>(recorder.recording());
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines.front().points, (std::vector<PointF>{std::begin(points), std::end(points)}));

    Canvas by_polyline(10, 10, kWhite), by_lines(10, 10, kWhite);
    by_polyline.Polyline(points, pixels);
    for (const PixelLine& l : pixels) {
        by_lines.MoveTo(l.x1, l.y1);
        by_lines.LineTo(l.x2, l.y2);
    }
    EXPECT_EQ(by_polyline.pixels(), by_lines.pixels());
    // The two pixel lines together paint 5 black pixels.
    EXPECT_EQ(CountColour(by_polyline, kBlack, 0, 0, 9, 9), 5);
}

TEST(Recorder, TextKeepsTheCanvasBaselineAndSize)
{
    Recorder recorder(100, 40);
    recorder.font.height = 13;
    recorder.font.colour = kGrey;
    recorder.TextOut(10, 20, "Ab");
    // With height 0 and with an empty string no TextShape is recorded, so only the first TextOut
    // counts.
    recorder.font.height = 0;  // no size fits: nothing, as on the canvas
    recorder.TextOut(10, 20, "Ab");
    recorder.font.height = 13;
    recorder.TextOut(10, 20, "");
    const auto texts = ShapesOf<TextShape>(recorder.recording());
    ASSERT_EQ(texts.size(), 1u);
    const TextShape& t = texts.front();
    EXPECT_EQ(t.text, "Ab");
    EXPECT_EQ(t.colour, kGrey);
    EXPECT_EQ(t.pixel_size, TextPixelSize("Arial", 13));
    EXPECT_EQ(t.x, 10);
    // The canvas draws its glyphs' lowest pixels of "A" on the row above the baseline.
    Canvas canvas(100, 40, kWhite);
    canvas.font = recorder.font;
    canvas.TextOut(10, 20, "A");
    // A row holds glyph pixels when fewer than all 100 of its pixels are white; lowest ends as the
    // last such row.
    int lowest = -1;
    for (int y = 0; y < 40; ++y)
        if (CountColour(canvas, kWhite, 0, y, 99, y) < 100) lowest = y;
    // The baseline is the row just below the lowest painted row, so a glyph whose lowest pixels
    // are in row 19 gives baseline 20.
    EXPECT_EQ(lowest + 1, t.baseline);
}

}  // namespace
}  // namespace karvento
