// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "io/import_error.hpp"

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

namespace {

// Which bucket of `count` equal ones between lo and hi a value falls in
// (the first or last for values outside, the first for NaN).
std::size_t BucketOf(double v, double lo, double hi, std::size_t count)
{
    const double t = (v - lo) / (hi - lo) * static_cast<double>(count);
    if (!(t > 0)) return 0;
    return t < static_cast<double>(count) ? static_cast<std::size_t>(t) : count - 1;
}

// A ring with its edges sorted into horizontal bands, so that locating a
// point looks only at the edges of the point's band.
class BandedRing {
public:
    explicit BandedRing(const Ring& ring) : ring_(&ring), box_(Bounds(ring))
    {
        const std::size_t n = ring.size();
        // As many bands as edges, fewer where long edges would fill many.
        bands_ = std::max<std::size_t>(n, 1);
        for (;;) {
            std::size_t entries = 0;
            for (std::size_t i = 0; i < n; ++i) entries += Last(i) - First(i) + 1;
            if (entries <= 8 * n + bands_ || bands_ == 1) break;
            bands_ /= 2;
        }
        start_.assign(bands_ + 1, 0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t b = First(i); b <= Last(i); ++b) ++start_[b + 1];
        for (std::size_t b = 0; b < bands_; ++b) start_[b + 1] += start_[b];
        edges_.resize(start_[bands_]);
        std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t b = First(i); b <= Last(i); ++b) edges_[fill[b]++] = i;
    }

    const Box& box() const { return box_; }

    // As Locate(ring, p).
    int locate(Point p) const
    {
        if (p.x < box_.x0 || p.x > box_.x1 || p.y < box_.y0 || p.y > box_.y1) return -1;
        const Ring& ring = *ring_;
        const std::size_t n = ring.size(), b = Band(p.y);
        bool inside = false;
        for (std::size_t k = start_[b]; k < start_[b + 1]; ++k) {
            const std::size_t i = edges_[k];
            const Point& a = ring[i];
            const Point& c = ring[(i + 1) % n];
            const double cross = (c.x - a.x) * (p.y - a.y) - (c.y - a.y) * (p.x - a.x);
            if (cross == 0 && p.x >= std::min(a.x, c.x) && p.x <= std::max(a.x, c.x) && p.y >= std::min(a.y, c.y) &&
                p.y <= std::max(a.y, c.y))
                return 0;
            if ((a.y > p.y) != (c.y > p.y)) {
                const double x = a.x + (p.y - a.y) * (c.x - a.x) / (c.y - a.y);
                if (p.x < x) inside = !inside;
            }
        }
        return inside ? 1 : -1;
    }

private:
    std::size_t Band(double y) const { return BucketOf(y, box_.y0, box_.y1, bands_); }
    // The bands edge i spans (a band is monotone in y, so every edge that
    // reaches a height is in that height's band).
    std::size_t First(std::size_t i) const
    {
        const Ring& r = *ring_;
        return Band(std::min(r[i].y, r[(i + 1) % r.size()].y));
    }
    std::size_t Last(std::size_t i) const
    {
        const Ring& r = *ring_;
        return std::max(First(i), Band(std::max(r[i].y, r[(i + 1) % r.size()].y)));
    }

    const Ring* ring_;
    Box box_;
    std::size_t bands_ = 1;
    std::vector<std::size_t> start_;  // band b's edges: edges_[start_[b] … start_[b + 1])
    std::vector<std::size_t> edges_;
};

// The comparisons NestedShapes makes at most (bucket visits, candidate
// pairs, points located): about a second of work, and at most some
// 10 million pairs of contours within one another to keep.
constexpr std::size_t kNestingWork = 100'000'000;

}  // namespace

std::vector<Shape> NestedShapes(const std::vector<Ring>& rings, const std::vector<ShapeKey>& keys,
                                std::vector<std::size_t>* outer)
{
    const std::size_t n = rings.size();
    std::vector<BandedRing> banded;
    banded.reserve(n);
    std::vector<double> area(n);
    Box all;
    for (std::size_t i = 0; i < n; ++i) {
        banded.emplace_back(rings[i]);
        area[i] = std::abs(SignedArea(rings[i]));
        all.add_box(banded[i].box());
    }

    // 1. Every contour's first point in a grid of about n buckets shaped
    //    like the drawing.
    const double w = all.width(), h = all.height();
    std::size_t gx = 1, gy = 1;
    if (n > 1 && w > 0 && h > 0) {
        const double sx = std::sqrt(static_cast<double>(n) * (w / h));
        gx = !(sx >= 1) ? 1 : sx > static_cast<double>(n) ? n : static_cast<std::size_t>(sx);
        gy = std::max<std::size_t>(1, n / gx);
    } else if (n > 1 && w > 0) {
        gx = n;
    } else if (n > 1 && h > 0) {
        gy = n;
    }
    const auto cell_x = [&](double x) { return BucketOf(x, all.x0, all.x1, gx); };
    const auto cell_y = [&](double y) { return BucketOf(y, all.y0, all.y1, gy); };
    std::vector<std::size_t> start(gx * gy + 1, 0), members(n);
    std::vector<std::size_t> cell(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (!rings[i].empty()) cell[i] = cell_y(rings[i][0].y) * gx + cell_x(rings[i][0].x);
    for (std::size_t i = 0; i < n; ++i) ++start[cell[i] + 1];
    for (std::size_t c = 0; c < gx * gy; ++c) start[c + 1] += start[c];
    {
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) members[fill[cell[i]]++] = i;
    }

    // 2. For every contour j, the contours whose first point lies in j's
    //    box: those within j.
    std::size_t work = 0;
    const auto spend = [&](std::size_t units) {
        work += units;
        if (work > kNestingWork) throw ImportError(MessageId::ImportNestingTooComplex, {std::to_string(kNestingWork)});
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> within;  // (inner, outer)
    std::vector<int> depth(n, 0);
    for (std::size_t j = 0; j < n; ++j) {
        if (rings[j].size() < 3) continue;
        const Box& bj = banded[j].box();
        const std::size_t x0 = cell_x(bj.x0), x1 = cell_x(bj.x1), y0 = cell_y(bj.y0), y1 = cell_y(bj.y1);
        spend((x1 - x0 + 1) * (y1 - y0 + 1));
        for (std::size_t cy = y0; cy <= y1; ++cy)
            for (std::size_t cx = x0; cx <= x1; ++cx) {
                const std::size_t c = cy * gx + cx;
                spend(start[c + 1] - start[c]);
                for (std::size_t k = start[c]; k < start[c + 1]; ++k) {
                    const std::size_t i = members[k];
                    const Ring& a = rings[i];
                    if (i == j || a.size() < 3 || !BoxWithin(banded[i].box(), bj) || !(area[i] < area[j])) continue;
                    // Up to 16 points spread along the contour.
                    const std::size_t samples = std::min<std::size_t>(a.size(), 16);
                    bool in = true;
                    for (std::size_t s = 0; s < samples && in; ++s) {
                        spend(1);
                        in = banded[j].locate(a[s * a.size() / samples]) >= 0;
                    }
                    if (!in) continue;
                    within.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
                    ++depth[i];
                }
            }
    }

    // 3. Contours at an even depth fill, with the contours one deeper
    //    within them as holes.
    std::vector<std::size_t> shape_of(n, n);
    std::vector<Shape> shapes;
    for (std::size_t f = 0; f < n; ++f) {
        if (depth[f] % 2 != 0) continue;
        shape_of[f] = shapes.size();
        Shape s;
        s.rule = FillRule::EvenOdd;
        s.keys = keys;
        s.rings.push_back(rings[f]);
        shapes.push_back(std::move(s));
        if (outer) outer->push_back(f);
    }
    std::sort(within.begin(), within.end());
    for (const auto& [h, f] : within)
        if (shape_of[f] < n && depth[h] == depth[f] + 1) shapes[shape_of[f]].rings.push_back(rings[h]);
    return shapes;
}

double ArcEnd(double a0, double a1, bool ccw)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    if (!std::isfinite(a0) || !std::isfinite(a1)) return std::numeric_limits<double>::quiet_NaN();
    // fmod is exact and takes a bounded time for any pair of doubles.
    double d = std::fmod(ccw ? a1 - a0 : a0 - a1, kTurn);
    if (!std::isfinite(d)) d = 0;  // a1 − a0 overflowed
    if (d <= 0) d += kTurn;
    return ccw ? a0 + d : a0 - d;
}

void AppendArc(Ring& ring, Point centre, double radius, double a0, double a1)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    if (!std::isfinite(a0) || !std::isfinite(a1)) return;
    // A chord of angle φ strays r·(1 − cos(φ/2)) from the circle.
    const double step = 2 * std::acos(1 - 1e-5);
    const double sweep = std::clamp(a1 - a0, -kTurn, kTurn);
    // At most 2π/step = 703 points: the count fits an int whatever the angles.
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / step)));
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
