// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/substrate_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>

namespace karvento {

namespace {

// A drawing may reach beyond the substrate's edge by rounding, no more (m).
constexpr double kFitSlack = 1e-9;
// The largest ratio of the lateral conductance k·t to a cell's mean own
// conductance that the refined solve still resolves to double precision.
constexpr double kLargestStiffness = 1e13;

// One axis of the tensor grid: the sizes of its cells and, per film index,
// the grid index that holds it (−1 off the substrate).
struct Axis {
    std::vector<double> sizes;
    std::vector<int> of_film;
};

// Film indices 0..count−1 of side `cell`; the drawing from `first` to
// `last` lies with its lower edge at `offset` on a substrate of `length`.
Axis BuildAxis(int count, int first, int last, double cell, double length, double offset, double growth)
{
    Axis axis;
    std::vector<double> before = GrowingCells(offset, cell, growth);
    std::reverse(before.begin(), before.end());
    const std::vector<double> after = GrowingCells(length - offset - (last - first + 1) * cell, cell, growth);
    axis.sizes = before;
    for (int i = first; i <= last; ++i) axis.sizes.push_back(cell);
    axis.sizes.insert(axis.sizes.end(), after.begin(), after.end());
    std::vector<double> edge(axis.sizes.size() + 1, 0.0);
    for (std::size_t k = 0; k < axis.sizes.size(); ++k) edge[k + 1] = edge[k] + axis.sizes[k];
    axis.of_film.resize(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        if (i >= first && i <= last) {
            axis.of_film[static_cast<std::size_t>(i)] = static_cast<int>(before.size()) + (i - first);
            continue;
        }
        const double centre = offset + (i - first + 0.5) * cell;
        if (centre < 0 || centre > edge.back()) continue;
        const auto at = std::upper_bound(edge.begin(), edge.end(), centre);
        const auto k = static_cast<int>(at - edge.begin()) - 1;
        axis.of_film[static_cast<std::size_t>(i)] = std::clamp(k, 0, static_cast<int>(axis.sizes.size()) - 1);
    }
    return axis;
}

}  // namespace

std::vector<double> GrowingCells(double margin, double cell, double growth)
{
    std::vector<double> out;
    if (!(margin > 1e-6 * cell)) return out;
    double sum = 0, next = cell * growth;
    while (sum + next < margin) {
        out.push_back(next);
        sum += next;
        next *= growth;
    }
    // The rest: a cell of its own when it is at least half the next one,
    // else added to the last.
    const double rest = margin - sum;
    if (out.empty() || rest >= 0.5 * next) out.push_back(rest);
    else out.back() += rest;
    return out;
}

CellRect PaintedExtent(const Film& film)
{
    CellRect r{film.columns, film.rows, -1, -1};
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            if (film.at(i, j) == Material::Iso) continue;
            r.c0 = std::min(r.c0, i);
            r.r0 = std::min(r.r0, j);
            r.c1 = std::max(r.c1, i);
            r.r1 = std::max(r.r1, j);
        }
    }
    if (r.c1 < 0) return CellRect{0, 0, film.columns - 1, film.rows - 1};
    return r;
}

AnalysisResult<SubstrateGrid> BuildSubstrateGrid(const Film& film, const HeatInput& in)
{
    const Substrate& s = in.substrate;
    const double a = in.cell_size_um * 1e-6;
    const double kt = s.conductivity_w_per_mk * s.thickness_um * 1e-6;
    SubstrateGrid out;
    SubstrateLayout& layout = out.layout;
    const CellRect drawn = PaintedExtent(film);
    if (s.area.drawing_area) {
        out.grid = UniformGrid(film.columns, film.rows, a, kt, 0.0);
        layout.drawing_area = true;
        layout.width_mm = film.columns * a * 1e3;
        layout.height_mm = film.rows * a * 1e3;
    } else {
        const double drawn_w = drawn.columns() * a, drawn_h = drawn.rows() * a;
        std::array<double, 2> size{drawn_w, drawn_h};
        if (s.area.size_mm) size = {(*s.area.size_mm)[0] * 1e-3, (*s.area.size_mm)[1] * 1e-3};
        else if (s.mounting != Mounting::Board) size = {kDefaultSubstrateMm * 1e-3, kDefaultSubstrateMm * 1e-3};
        std::array<double, 2> offset{0.5 * (size[0] - drawn_w), 0.5 * (size[1] - drawn_h)};
        if (s.area.offset_mm) offset = {(*s.area.offset_mm)[0] * 1e-3, (*s.area.offset_mm)[1] * 1e-3};
        const auto fits = [](double o, double d, double l) { return o >= -kFitSlack && o + d <= l + kFitSlack; };
        if (!fits(offset[0], drawn_w, size[0]) || !fits(offset[1], drawn_h, size[1])) return AnalysisProblem::SubstrateSize;
        for (double& o : offset) o = o < 1e-12 ? 0.0 : o;  // rounding of a centred drawing that fills the substrate
        const Axis x = BuildAxis(film.columns, drawn.c0, drawn.c1, a, size[0], offset[0], in.outer_growth);
        const Axis y = BuildAxis(film.rows, drawn.r0, drawn.r1, a, size[1], offset[1], in.outer_growth);
        ThermalGrid& g = out.grid;
        g.widths_m = x.sizes;
        g.heights_m = y.sizes;
        g.lateral_w_per_k = kt;
        g.own_w_per_k.assign(g.widths_m.size() * g.heights_m.size(), 0.0);
        g.of_film_cell.assign(film.cells.size(), -1);
        for (int i = 0; i < film.columns; ++i) {
            for (int j = 0; j < film.rows; ++j) {
                const int gi = x.of_film[static_cast<std::size_t>(i)], gj = y.of_film[static_cast<std::size_t>(j)];
                if (gi < 0 || gj < 0) continue;
                g.of_film_cell[static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j)] =
                    gi * g.rows() + gj;
            }
        }
        layout.width_mm = size[0] * 1e3;
        layout.height_mm = size[1] * 1e3;
        layout.offset_x_mm = offset[0] * 1e3;
        layout.offset_y_mm = offset[1] * 1e3;
    }
    ThermalGrid& g = out.grid;
    layout.grid_columns = g.columns();
    layout.grid_rows = g.rows();

    // The faces (and the carrier) per unit area.
    double per_area = s.heat_transfer_w_per_m2k;
    if (s.mounting == Mounting::Sink)
        per_area = 1.0 / (s.thickness_um * 1e-6 / s.conductivity_w_per_mk +
                          s.adhesive_thickness_um * 1e-6 / s.adhesive_conductivity_w_per_mk) +
                   0.5 * s.heat_transfer_w_per_m2k;
    for (int i = 0; i < g.columns(); ++i)
        for (int j = 0; j < g.rows(); ++j)
            g.own_w_per_k[static_cast<std::size_t>(i * g.rows() + j)] =
                per_area * g.widths_m[static_cast<std::size_t>(i)] * g.heights_m[static_cast<std::size_t>(j)];
    // The terminations: each electrode material's cells share 1/R_th by area
    // (every film cell of the drawing has its own grid cell of side a).
    if (s.mounting == Mounting::Board) {
        std::map<int, int> cells_of;
        for (std::size_t c = 0; c < film.cells.size(); ++c)
            if (IsConductor(film.cells[c]) && g.of_film_cell[c] >= 0) ++cells_of[material_code(film.cells[c])];
        for (std::size_t c = 0; c < film.cells.size(); ++c)
            if (IsConductor(film.cells[c]) && g.of_film_cell[c] >= 0)
                g.own_w_per_k[static_cast<std::size_t>(g.of_film_cell[c])] +=
                    1.0 / (s.termination_k_per_w * cells_of[material_code(film.cells[c])]);
        layout.terminations = static_cast<int>(cells_of.size());
    }
    double own = 0;
    for (double v : g.own_w_per_k) own += v;
    const double mean_own = own / static_cast<double>(g.own_w_per_k.size());
    if (!(mean_own > 0) || !(kt / mean_own <= kLargestStiffness)) return AnalysisProblem::ModelRange;
    return out;
}

}  // namespace karvento
