// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/coverage.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace karvento {

namespace {

struct Edge {
    double ylo, yhi;  // the edge spans ylo ≤ y < yhi
    Point a, b;
    int winding;      // +1 upwards, −1 downwards
    int shape;        // index in painting order
    double x(double y) const { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); }
};

struct Crossing {
    int shape;
    double x;
    int winding;
};

struct VisibleSpan {
    double a, b;  // cells of the grid from its left edge
    Material material;
};

using Spans = std::vector<std::pair<double, double>>;  // sorted, disjoint

Spans Subtract(const Spans& spans, const Spans& covered)
{
    Spans out;
    std::size_t c = 0;
    for (auto [a, b] : spans) {
        while (c < covered.size() && covered[c].second <= a) ++c;
        for (std::size_t k = c; a < b;) {
            if (k == covered.size() || covered[k].first >= b) {
                out.emplace_back(a, b);
                break;
            }
            if (covered[k].first > a) out.emplace_back(a, covered[k].first);
            a = std::max(a, covered[k].second);
            ++k;
        }
    }
    return out;
}

Spans Unite(const Spans& x, const Spans& y)
{
    Spans all;
    all.reserve(x.size() + y.size());
    std::merge(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(all));
    Spans out;
    for (const auto& s : all) {
        if (!out.empty() && s.first <= out.back().second)
            out.back().second = std::max(out.back().second, s.second);
        else
            out.push_back(s);
    }
    return out;
}

// What each horizontal line shows, line after line upwards: the visible
// spans of every shape's material, a later shape hiding an earlier one.
class LineScanner {
public:
    LineScanner(const Layout& layout, double x0, double cell) : layout_(layout), x0_(x0), cell_(cell)
    {
        for (std::size_t s = 0; s < layout.shapes.size(); ++s)
            for (const Ring& ring : layout.shapes[s].rings)
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const Point a = ring[i], b = ring[(i + 1) % ring.size()];
                    if (a.y == b.y) continue;
                    edges_.push_back({std::min(a.y, b.y), std::max(a.y, b.y), a, b, b.y > a.y ? 1 : -1, static_cast<int>(s)});
                }
        std::sort(edges_.begin(), edges_.end(), [](const Edge& p, const Edge& q) { return p.ylo < q.ylo; });
    }

    // Every height where an edge starts or ends, ascending.
    std::vector<double> vertices() const
    {
        std::vector<double> v;
        for (const Edge& e : edges_) {
            v.push_back(e.ylo);
            v.push_back(e.yhi);
        }
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    }

    // The spans at height y, sorted; heights must not go down from call to call.
    const std::vector<VisibleSpan>& at(double y)
    {
        while (next_ < edges_.size() && edges_[next_].ylo <= y) active_.push_back(next_++);
        std::erase_if(active_, [&](std::size_t e) { return edges_[e].yhi <= y; });
        crossings_.clear();
        for (std::size_t e : active_)
            crossings_.push_back({edges_[e].shape, (edges_[e].x(y) - x0_) / cell_, edges_[e].winding});
        std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& p, const Crossing& q) {
            return p.shape != q.shape ? p.shape > q.shape : p.x < q.x;
        });
        visible_.clear();
        Spans covered;
        for (std::size_t c = 0; c < crossings_.size();) {
            const int s = crossings_[c].shape;
            const LayoutShape& shape = layout_.shapes[static_cast<std::size_t>(s)];
            Spans spans;
            int winding = 0;
            for (; c < crossings_.size() && crossings_[c].shape == s; ++c) {
                const bool even_odd = shape.rule == FillRule::EvenOdd;
                const bool was_inside = even_odd ? (winding & 1) != 0 : winding != 0;
                winding += even_odd ? 1 : crossings_[c].winding;
                const bool inside = even_odd ? (winding & 1) != 0 : winding != 0;
                if (!was_inside && inside) spans.emplace_back(crossings_[c].x, crossings_[c].x);
                if (was_inside && !inside) spans.back().second = crossings_[c].x;
            }
            std::erase_if(spans, [](const auto& p) { return !(p.second > p.first); });
            for (const auto& [a, b] : Subtract(spans, covered)) visible_.push_back({a, b, shape.material});
            covered = Unite(covered, spans);
        }
        std::sort(visible_.begin(), visible_.end(), [](const VisibleSpan& p, const VisibleSpan& q) { return p.a < q.a; });
        return visible_;
    }

private:
    const Layout& layout_;
    double x0_, cell_;
    std::vector<Edge> edges_;
    std::vector<std::size_t> active_;
    std::size_t next_ = 0;
    std::vector<Crossing> crossings_;
    std::vector<VisibleSpan> visible_;
};

Layout Transposed(const Layout& layout)
{
    Layout out = layout;
    for (LayoutShape& s : out.shapes)
        for (Ring& r : s.rings)
            for (Point& p : r) std::swap(p.x, p.y);
    if (!out.extent.empty) {
        std::swap(out.extent.x0, out.extent.y0);
        std::swap(out.extent.x1, out.extent.y1);
    }
    return out;
}

constexpr std::size_t kCodes = kMaterialCount;

// The links across each line at origin + (line + ½)·cell, line = 0 … lines − 1:
// link s crosses it between s − ½ and s + ½ (s = 0 … faces − 1, in cells along
// the line), and its conductance is that of the film on this piece of line
// (its face): 2·Σ length·g of the resistive materials, a conductor's length
// counting with the face's mean g (Wid1's without film).
template <class LinkAt>
void MeasureFaces(LineScanner& scanner, double origin, double cell, int lines, int faces, const std::array<double, kCodes>& g,
                  LinkAt&& link)
{
    const double g_default = g[static_cast<std::size_t>(material_code(Material::Wid1))];
    std::vector<double> film(static_cast<std::size_t>(faces)), film_g(film.size()), conductor(film.size());
    for (int line = 0; line < lines; ++line) {
        std::fill(film.begin(), film.end(), 0.0);
        std::fill(film_g.begin(), film_g.end(), 0.0);
        std::fill(conductor.begin(), conductor.end(), 0.0);
        for (const VisibleSpan& v : scanner.at(origin + (line + 0.5) * cell)) {
            const bool resistive = IsResistive(v.material);
            if (!resistive && !IsConductor(v.material)) continue;
            const double gm = g[static_cast<std::size_t>(material_code(v.material))];
            double a = std::clamp(v.a + 0.5, 0.0, static_cast<double>(faces));
            const double b = std::clamp(v.b + 0.5, 0.0, static_cast<double>(faces));
            for (int f = static_cast<int>(a); a < b && f < faces; ++f) {
                const double end = std::min(b, static_cast<double>(f + 1));
                const auto at = static_cast<std::size_t>(f);
                if (resistive) film[at] += end - a, film_g[at] += (end - a) * gm;
                else conductor[at] += end - a;
                a = end;
            }
        }
        for (int f = 0; f < faces; ++f) {
            const auto at = static_cast<std::size_t>(f);
            const double mean_g = film[at] > 0 ? film_g[at] / film[at] : g_default;
            link(f, line) = 2 * (film_g[at] + conductor[at] * mean_g);
        }
    }
}

// How much of [s, s + 1] the conductors cover on a line.
double ConductorCover(const std::vector<VisibleSpan>& spans, double s)
{
    double covered = 0;
    for (const VisibleSpan& v : spans) {
        if (v.b <= s) continue;
        if (v.a >= s + 1) break;
        if (IsConductor(v.material)) covered += std::min(v.b, s + 1) - std::max(v.a, s);
    }
    return covered;
}

// Divides the links of every line (lines 0 … lines − 1 at x0 + line·cell in
// the scanner's y, links of unit length along it) by the part outside every
// conductor, seen just below and just above the line (an edge lying on the
// line counts).
template <class LinkAt>
void ShortenLinks(LineScanner& scanner, double origin, double cell, int lines, int links, LinkAt&& link)
{
    constexpr double kSmallest = 1e-6;
    const double delta = 1e-7 * cell;
    std::vector<double> cover(static_cast<std::size_t>(links));
    for (int line = 0; line < lines; ++line) {
        const double y = origin + line * cell;
        std::fill(cover.begin(), cover.end(), 0.0);
        for (double at : {y - delta, y + delta}) {
            const std::vector<VisibleSpan>& spans = scanner.at(at);
            bool any = false;
            for (const VisibleSpan& v : spans) any = any || IsConductor(v.material);
            if (!any) continue;
            for (int s = 0; s < links; ++s)
                cover[static_cast<std::size_t>(s)] = std::max(cover[static_cast<std::size_t>(s)], ConductorCover(spans, s));
        }
        for (int s = 0; s < links; ++s) {
            const double free = 1.0 - cover[static_cast<std::size_t>(s)];
            if (free < 1.0) link(s, line) /= std::max(free, kSmallest);
        }
    }
}

}  // namespace

LinkNetwork CoverageNetwork(const Layout& layout, const RasterGrid& grid,
                            const std::array<Extended, kMaterialCount>& edge_conductance)
{
    LinkNetwork net(grid.columns, grid.rows);
    std::array<double, kCodes> g{};
    for (std::size_t m = 0; m < kCodes; ++m) g[m] = static_cast<double>(edge_conductance[m]);

    // 1. Each link's film, measured on its face: the piece of line through
    //    the middle of the cells it joins, across it.
    const Layout transposed = Transposed(layout);
    {
        LineScanner half_lines(layout, grid.x0, grid.cell);
        MeasureFaces(half_lines, grid.y0, grid.cell, grid.rows, grid.columns + 1, g,
                     [&](int s, int line) -> double& { return net.up[static_cast<std::size_t>(s + (grid.columns + 1) * line)]; });
        LineScanner half_columns(transposed, grid.y0, grid.cell);
        MeasureFaces(half_columns, grid.x0, grid.cell, grid.columns, grid.rows + 1, g,
                     [&](int s, int line) -> double& { return net.across[static_cast<std::size_t>(line + grid.columns * s)]; });
    }
    // 2. The corners inside a conductor (on its edge too).
    {
        LineScanner lines(layout, grid.x0, grid.cell);
        const double delta = 1e-7;
        for (int j = 0; j <= grid.rows; ++j)
            for (double at : {grid.y0 + j * grid.cell - delta * grid.cell, grid.y0 + j * grid.cell + delta * grid.cell})
                for (const VisibleSpan& v : lines.at(at)) {
                    if (!IsConductor(v.material)) continue;
                    const int first = std::max(0, static_cast<int>(std::ceil(v.a - delta)));
                    const int last = std::min(grid.columns, static_cast<int>(std::floor(v.b + delta)));
                    for (int x = first; x <= last; ++x)
                        net.conductor[static_cast<std::size_t>(net.corner(x, j))] = static_cast<std::uint8_t>(material_code(v.material));
                }
    }

    // 2. Links that run into a conductor, shortened to their free part.
    LineScanner across_lines(layout, grid.x0, grid.cell);
    ShortenLinks(across_lines, grid.y0, grid.cell, grid.rows + 1, grid.columns,
                 [&](int s, int line) -> double& { return net.across[static_cast<std::size_t>(s + grid.columns * line)]; });
    LineScanner up_lines(transposed, grid.y0, grid.cell);
    ShortenLinks(up_lines, grid.x0, grid.cell, grid.columns + 1, grid.rows,
                 [&](int s, int line) -> double& { return net.up[static_cast<std::size_t>(line + (grid.columns + 1) * s)]; });
    return net;
}

}  // namespace karvento
