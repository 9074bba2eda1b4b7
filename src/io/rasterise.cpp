// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/rasterise.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "io/import_error.hpp"
#include "model/format.hpp"

namespace karvento {

namespace {

std::string Number(double v) { return FormatC("%.6g", v); }

// Ties go to the more conductive material.
int ConductionRank(Material m)
{
    if (m == Material::Iso) return 0;
    return IsResistive(m) ? 1 : 2;
}

// Materials that keep a cell wherever they cover some area.
bool KeepsACell(Material m) { return ConductionRank(m) == 2; }

struct Edge {
    double ylo, yhi;         // the edge spans ylo ≤ y < yhi
    Point a, b;              // its ends
    int winding;             // +1 upwards, −1 downwards
    int shape;               // index in painting order
    double x(double y) const { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); }
};

struct Crossing {
    int shape;
    double x;
    int winding;
};

using Spans = std::vector<std::pair<double, double>>;  // sorted, disjoint [a, b)

// spans minus covered.
Spans Subtract(const Spans& spans, const Spans& covered)
{
    Spans out;
    std::size_t c = 0;
    for (auto [a, b] : spans) {
        while (c < covered.size() && covered[c].second <= a) ++c;
        std::size_t k = c;
        while (a < b) {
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

}  // namespace

RasterGrid GridOver(const Layout& layout, double pitch, int max_columns, int max_rows)
{
    if (!std::isfinite(pitch) || pitch <= 0) throw ImportError(MessageId::AnalysisCellSize);
    Box box = layout.extent;
    for (const LayoutShape& s : layout.shapes)
        for (const Ring& r : s.rings)
            for (const Point& p : r) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw ImportError(MessageId::ImportBadCoordinate);
                if (layout.extent.empty) box.add(p);
            }
    if (box.empty) throw ImportError(MessageId::ImportNoShapes);
    const double w = box.x1 - box.x0, h = box.y1 - box.y0;
    // The drawing's own grid: cell edges at whole multiples of the pitch
    // from its origin. An edge within rounding of a grid line is on it.
    constexpr double kOnLine = 1e-6;   // of a cell
    const double i0 = std::floor(box.x0 / pitch + kOnLine), i1 = std::ceil(box.x1 / pitch - kOnLine);
    const double j0 = std::floor(box.y0 / pitch + kOnLine), j1 = std::ceil(box.y1 / pitch - kOnLine);
    const double nx = std::max(1.0, i1 - i0), ny = std::max(1.0, j1 - j0);
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(nx) || !std::isfinite(ny) || nx > max_columns ||
        ny > max_rows)
        throw ImportError(MessageId::ImportGridTooLarge, {Number(w), Number(h), Number(nx), Number(ny),
                                                         std::to_string(max_columns), std::to_string(max_rows)});
    return {i0 * pitch, j0 * pitch, pitch, static_cast<int>(nx), static_cast<int>(ny)};
}

RasterGrid Refined(const RasterGrid& grid, int k)
{
    return {grid.x0, grid.y0, grid.cell / k, grid.columns * k, grid.rows * k};
}

Raster Rasterise(const Layout& layout, const RasterGrid& grid, int samples)
{
    // 1. Every non-horizontal edge, by its lower end.
    std::vector<Edge> edges;
    for (std::size_t s = 0; s < layout.shapes.size(); ++s)
        for (const Ring& ring : layout.shapes[s].rings)
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point a = ring[i], b = ring[(i + 1) % ring.size()];
                if (a.y == b.y) continue;
                edges.push_back({std::min(a.y, b.y), std::max(a.y, b.y), a, b, b.y > a.y ? 1 : -1, static_cast<int>(s)});
            }
    std::sort(edges.begin(), edges.end(), [](const Edge& p, const Edge& q) { return p.ylo < q.ylo; });

    Raster raster;
    raster.film = Film(grid.columns, grid.rows);
    const std::size_t materials = kMaterialCount;
    // Area of each material in each cell of the current row, in cells.
    std::vector<double> area(static_cast<std::size_t>(grid.columns) * materials);
    std::vector<double> best_area(materials, 0.0);
    std::vector<std::pair<int, int>> best_cell(materials, {-1, -1});
    std::vector<bool> won(materials, false);

    // Every height where an edge starts or ends: between two of them the
    // covered length in a cell changes linearly (up to where an edge leaves
    // the cell sideways), so the midpoint of such a band measures it.
    std::vector<double> vertex_y;
    for (const Edge& e : edges) {
        vertex_y.push_back(e.ylo);
        vertex_y.push_back(e.yhi);
    }
    std::sort(vertex_y.begin(), vertex_y.end());
    vertex_y.erase(std::unique(vertex_y.begin(), vertex_y.end()), vertex_y.end());

    std::vector<std::size_t> active;
    std::size_t next = 0;
    std::vector<Crossing> crossings;
    std::vector<double> bands;
    double weight = 0;
    const double width = grid.columns;

    const auto add_span = [&](double a, double b, Material m) {
        a = std::clamp(a, 0.0, width);
        b = std::clamp(b, 0.0, width);
        if (!(b > a)) return;
        const auto code = static_cast<std::size_t>(material_code(m));
        int i = static_cast<int>(a);
        while (a < b && i < grid.columns) {
            const double end = std::min(b, static_cast<double>(i + 1));
            area[static_cast<std::size_t>(i) * materials + code] += (end - a) * weight;
            a = end;
            ++i;
        }
    };

    for (int j = 0; j < grid.rows; ++j) {
        std::fill(area.begin(), area.end(), 0.0);
        // 2. The row in bands: `samples` of equal height, split further at
        //    every vertex within.
        const double bottom = grid.y0 + j * grid.cell, top = grid.y0 + (j + 1) * grid.cell;
        bands.clear();
        for (int m = 0; m <= samples; ++m) bands.push_back(m == samples ? top : bottom + m * grid.cell / samples);
        for (auto v = std::upper_bound(vertex_y.begin(), vertex_y.end(), bottom); v != vertex_y.end() && *v < top; ++v)
            bands.push_back(*v);
        std::sort(bands.begin(), bands.end());
        for (std::size_t band = 0; band + 1 < bands.size(); ++band) {
            if (!(bands[band + 1] > bands[band])) continue;
            const double y = (bands[band] + bands[band + 1]) / 2;
            weight = (bands[band + 1] - bands[band]) / grid.cell;
            // The edges the band's middle line crosses.
            while (next < edges.size() && edges[next].ylo <= y) active.push_back(next++);
            std::erase_if(active, [&](std::size_t e) { return edges[e].yhi <= y; });
            crossings.clear();
            for (std::size_t e : active)
                crossings.push_back({edges[e].shape, (edges[e].x(y) - grid.x0) / grid.cell, edges[e].winding});
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) {
                return p.shape != q.shape ? p.shape > q.shape : p.x < q.x;
            });
            // 3. Each shape's spans, the topmost first; what a shape above
            //    covers is hidden.
            Spans covered;
            for (std::size_t c = 0; c < crossings.size();) {
                const int s = crossings[c].shape;
                const LayoutShape& shape = layout.shapes[static_cast<std::size_t>(s)];
                Spans spans;
                int winding = 0;
                for (; c < crossings.size() && crossings[c].shape == s; ++c) {
                    const bool was_inside = shape.rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
                    winding += shape.rule == FillRule::EvenOdd ? 1 : crossings[c].winding;
                    const bool inside = shape.rule == FillRule::EvenOdd ? (winding & 1) != 0 : winding != 0;
                    if (!was_inside && inside) spans.emplace_back(crossings[c].x, crossings[c].x);
                    if (was_inside && !inside) spans.back().second = crossings[c].x;
                }
                std::erase_if(spans, [](const auto& p) { return !(p.second > p.first); });
                for (const auto& [a, b] : Subtract(spans, covered)) add_span(a, b, shape.material);
                covered = Unite(covered, spans);
            }
        }
        // 4. Each cell of the row takes the material of the largest area.
        for (int i = 0; i < grid.columns; ++i) {
            const double* a = &area[static_cast<std::size_t>(i) * materials];
            double covered = 0;
            for (std::size_t k = 1; k < materials; ++k) covered += a[k];
            Material best = Material::Iso;
            double best_value = 1.0 - covered;  // drawn and undrawn insulator
            constexpr double kTie = 1e-9;
            for (std::size_t k = 1; k < materials; ++k) {
                const auto m = static_cast<Material>(k);
                const bool larger = a[k] > best_value + kTie;
                const bool tie = std::abs(a[k] - best_value) <= kTie;
                if (larger || (tie && ConductionRank(m) > ConductionRank(best))) {
                    best = m;
                    best_value = a[k];
                }
                if (a[k] > best_area[k]) {
                    best_area[k] = a[k];
                    best_cell[k] = {i, j};
                }
            }
            raster.film.at(i, j) = best;
            won[static_cast<std::size_t>(material_code(best))] = true;
        }
    }

    // 5. Electrodes that won no cell keep the cell they cover most.
    for (std::size_t k = 1; k < materials; ++k) {
        const auto m = static_cast<Material>(k);
        if (!KeepsACell(m) || won[k] || best_area[k] <= 0) continue;
        const auto [i, j] = best_cell[k];
        bool taken = false;
        for (const KeptCell& kc : raster.kept) taken = taken || (kc.column == i && kc.row == j);
        if (taken) continue;
        raster.film.at(i, j) = m;
        raster.kept.push_back({m, i, j});
    }
    return raster;
}

}  // namespace karvento
