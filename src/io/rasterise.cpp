// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/rasterise.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>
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

// More vertices in a row than this, and the row is measured on equal bands.
constexpr std::ptrdiff_t kVertexBands = 64;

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
    std::vector<int> winding(layout.shapes.size(), 0);  // of each shape left of the sweep
    std::set<int> inside;                               // shapes the sweep is inside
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
        //    A row with more vertices than kVertexBands (a row across many
        //    curves drawn as polygons) is measured on 4·samples equal bands
        //    instead, which keeps the work per row bounded.
        bands.clear();
        const auto first = std::upper_bound(vertex_y.begin(), vertex_y.end(), bottom);
        const auto last = std::lower_bound(first, vertex_y.end(), top);
        const int equal = last - first > kVertexBands ? 4 * samples : samples;
        for (int m = 0; m <= equal; ++m) bands.push_back(m == equal ? top : bottom + m * grid.cell / equal);
        if (equal == samples) bands.insert(bands.end(), first, last);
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
            std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
            // 3. Along the line: between two crossings the topmost shape
            //    the line is inside paints; what it covers of the shapes
            //    below is hidden.
            for (std::size_t c = 0; c < crossings.size(); ++c) {
                if (c > 0 && !inside.empty())
                    add_span(crossings[c - 1].x, crossings[c].x, layout.shapes[static_cast<std::size_t>(*inside.rbegin())].material);
                const int s = crossings[c].shape;
                const auto k = static_cast<std::size_t>(s);
                const bool even_odd = layout.shapes[k].rule == FillRule::EvenOdd;
                const bool was_inside = even_odd ? (winding[k] & 1) != 0 : winding[k] != 0;
                winding[k] += even_odd ? 1 : crossings[c].winding;
                const bool now_inside = even_odd ? (winding[k] & 1) != 0 : winding[k] != 0;
                if (!was_inside && now_inside) inside.insert(s);
                if (was_inside && !now_inside) inside.erase(s);
            }
            // Every shape is left behind the last crossing.
            for (const Crossing& c : crossings) winding[static_cast<std::size_t>(c.shape)] = 0;
            inside.clear();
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
