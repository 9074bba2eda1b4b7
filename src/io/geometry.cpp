// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace karvento {

void Box::add(Point p)
{
    if (empty) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        empty = false;
        return;
    }
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
}

void Box::add_box(const Box& b)
{
    if (b.empty) return;
    add(Point{b.x0, b.y0});
    add(Point{b.x1, b.y1});
}

double SignedArea(const Ring& ring)
{
    double twice = 0;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = ring[i];
        const Point& q = ring[(i + 1) % n];
        twice += (p.x - q.x) * (p.y + q.y);
    }
    return twice / 2;
}

Box Bounds(const Ring& ring)
{
    Box b;
    for (const Point& p : ring) b.add(p);
    return b;
}

Box Bounds(const Shape& shape)
{
    Box b;
    for (const Ring& r : shape.rings) b.add_box(Bounds(r));
    return b;
}

int Locate(const Ring& ring, Point p)
{
    bool inside = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = ring[i];
        const Point& b = ring[(i + 1) % n];
        // On the segment a–b?
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
            p.y <= std::max(a.y, b.y))
            return 0;
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside ? 1 : -1;
}

namespace {

double Cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Segments p–q and r–s cross at a point inside both (not at an end).
bool CrossProperly(Point p, Point q, Point r, Point s)
{
    const double d1 = Cross(r, s, p), d2 = Cross(r, s, q), d3 = Cross(p, q, r), d4 = Cross(p, q, s);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool BoxWithin(const Box& a, const Box& b)
{
    return !a.empty && !b.empty && a.x0 >= b.x0 && a.y0 >= b.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

}  // namespace

bool RingWithin(const Ring& a, const Ring& b)
{
    if (a.size() < 3 || b.size() < 3 || !BoxWithin(Bounds(a), Bounds(b))) return false;
    if (std::abs(SignedArea(a)) >= std::abs(SignedArea(b))) return false;
    for (const Point& p : a)
        if (Locate(b, p) < 0) return false;
    const std::size_t n = a.size(), m = b.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j)
            if (CrossProperly(a[i], a[(i + 1) % n], b[j], b[(j + 1) % m])) return false;
    return true;
}

std::vector<Shape> NestedShapes(const std::vector<Ring>& rings, const std::vector<ShapeKey>& keys)
{
    const std::size_t n = rings.size();
    // within[i][j]: ring i lies within ring j.
    std::vector<std::vector<bool>> within(n, std::vector<bool>(n, false));
    std::vector<int> depth(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (i != j && RingWithin(rings[i], rings[j])) {
                within[i][j] = true;
                ++depth[i];
            }
    std::vector<Shape> shapes;
    for (std::size_t f = 0; f < n; ++f) {
        if (depth[f] % 2 != 0) continue;
        Shape s;
        s.rule = FillRule::EvenOdd;
        s.keys = keys;
        s.rings.push_back(rings[f]);
        for (std::size_t h = 0; h < n; ++h)
            if (within[h][f] && depth[h] == depth[f] + 1) s.rings.push_back(rings[h]);
        shapes.push_back(std::move(s));
    }
    return shapes;
}

void AppendArc(Ring& ring, Point centre, double radius, double a0, double a1)
{
    // A chord of angle φ strays r·(1 − cos(φ/2)) from the circle.
    const double step = 2 * std::acos(1 - 1e-5);
    const double sweep = a1 - a0;
    const int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / step)), 1, 1 << 16);
    for (int i = 0; i < n; ++i) {
        const double a = a0 + sweep * i / n;
        ring.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
}

Ring Circle(Point centre, double radius)
{
    Ring ring;
    AppendArc(ring, centre, radius, 0, 2 * std::numbers::pi);
    return ring;
}

void AppendBulge(Ring& ring, Point p, Point q, double bulge)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double chord = std::hypot(dx, dy);
    if (bulge == 0 || !std::isfinite(bulge) || chord == 0) {
        ring.push_back(p);
        return;
    }
    const double angle = 4 * std::atan(bulge);  // the arc's included angle, signed
    // The centre lies left of p→q for a counter-clockwise arc of less
    // than a half turn, at (chord/2)/tan(angle/2) from the chord's middle.
    const double h = chord / 2 / std::tan(angle / 2);
    const Point centre{(p.x + q.x) / 2 - dy / chord * h, (p.y + q.y) / 2 + dx / chord * h};
    const double radius = std::hypot(p.x - centre.x, p.y - centre.y);
    const double a0 = std::atan2(p.y - centre.y, p.x - centre.x);
    AppendArc(ring, centre, radius, a0, a0 + angle);
}

}  // namespace karvento
