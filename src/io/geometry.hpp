// SPDX-License-Identifier: GPL-3.0-or-later
// A drawn layout as the readers deliver it: filled shapes in µm, each a set
// of closed rings with a fill rule and the names a mapping may give it a
// material by (a DXF layer, an SVG fill colour, id or class, a bitmap
// colour). Shapes are in painting order: a later shape covers an earlier one.
// y grows upwards, as on the substrate.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace karvento {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A closed polygon: the last point joins the first (not repeated).
using Ring = std::vector<Point>;

enum class FillRule { NonZero, EvenOdd };

// What kind of name a key is: the readers say, messages name it so.
enum class KeyKind { Layer, Colour, Element };

struct ShapeKey {
    KeyKind kind = KeyKind::Layer;
    std::string name;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

struct Shape {
    std::vector<Ring> rings;
    FillRule rule = FillRule::NonZero;
    // The names it answers to, most specific first: a mapping uses the
    // first one it names.
    std::vector<ShapeKey> keys;
};

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;

    void add(Point p);
    void add_box(const Box& b);
    double width() const { return empty ? 0 : x1 - x0; }
    double height() const { return empty ? 0 : y1 - y0; }
};

struct Geometry {
    std::vector<Shape> shapes;   // painting order
    // The area the grid covers when set (a bitmap's picture); otherwise the
    // bounds of the shapes.
    Box extent;
    // "key value" settings of an arrangement file carried by a file this
    // program exported (rsheet2, lines, …), and the cell size it was written
    // with (0 when the file does not say).
    std::vector<std::string> settings;
    double pitch_um = 0;
    // What the file's units were taken to be ("mm", "µm", …), for reports.
    std::string units;
    // What the reader left out because it would have read outside the file
    // (an external picture or style sheet, a document type declaration),
    // one entry each as written in the file, for reports.
    std::vector<std::string> ignored;
};

// The most points a reader delivers once curves are drawn as lines: a
// drawing beyond it is refused (ImportError ImportTooManyPoints) before it
// takes more memory.
inline constexpr std::size_t kDrawingPointLimit = 5'000'000;

// The area a ring encloses, positive when it runs counter-clockwise.
double SignedArea(const Ring& ring);
Box Bounds(const Ring& ring);
Box Bounds(const Shape& shape);

// Where p lies: 1 inside, 0 on the boundary, -1 outside (even-odd, the
// ring on its own).
int Locate(const Ring& ring, Point p);

// True when ring a lies within ring b (touching b's boundary allowed, no
// crossing) and encloses less area.
bool RingWithin(const Ring& a, const Ring& b);

// Closed contours of one layer, each drawn on its own, as filled shapes:
// a contour within another is a hole, one within a hole an island again
// (even nesting depth fills), and contours that overlap without nesting
// are joined. Each shape is a filled contour with its holes, even-odd;
// outer[k] (when given) receives the index of shape k's filled contour.
// A contour counts as within another when its box lies within the other's,
// it encloses less area and none of up to 16 of its points, spread along
// it, lies outside the other. Candidates are found through a grid of
// buckets, so the work grows with the number of contours that do nest;
// beyond a budget of comparisons the drawing is refused (ImportError
// ImportNestingTooComplex).
std::vector<Shape> NestedShapes(const std::vector<Ring>& rings, const std::vector<ShapeKey>& keys,
                                std::vector<std::size_t>* outer = nullptr);

// Points along a circular arc from angle a0 to a1 (radians, counter-
// clockwise when a1 > a0), the first point included, the last left out;
// close enough to the circle for any grid (chord error ≤ 1e-5 of the radius).
// A sweep of more than a full turn draws one turn; non-finite angles draw
// nothing. At most 703 points.
void AppendArc(Ring& ring, Point centre, double radius, double a0, double a1);

// The end angle of an arc from a0 to a1 taken counter-clockwise (ccw) or
// clockwise, moved by whole turns to within one turn of a0: in
// (a0, a0 + 2π] counter-clockwise, in [a0 − 2π, a0) clockwise. Bounded work
// for any angle; NaN when a0 or a1 is not finite.
double ArcEnd(double a0, double a1, bool ccw);
Ring Circle(Point centre, double radius);

// The points of a polyline segment from p to q with bulge b (tan of a
// quarter of the included angle, positive counter-clockwise), p included.
void AppendBulge(Ring& ring, Point p, Point q, double bulge);

}  // namespace karvento
