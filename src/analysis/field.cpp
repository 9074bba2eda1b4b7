// SPDX-License-Identifier: GPL-3.0-or-later
#include "field.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace karvento {

namespace {

// The potential drops along the four edge resistors of a cell, in the
// directions of ResistorCurrents.
struct Drops {
    Extended bottom, right, top, left;
};

Drops CellDrops(const Film& film, std::span<const Extended> u, int i, int j)
{
    const auto ll = static_cast<std::size_t>(film.corner(i, j));
    const auto ul = static_cast<std::size_t>(film.corner(i, j + 1));
    const std::size_t lr = ll + 1, ur = ul + 1;
    return {u[ll] - u[lr], u[lr] - u[ur], u[ul] - u[ur], u[ll] - u[ul]};
}

Extended Conductance(const Film& film, Material m)
{
    return film.edge_conductance[static_cast<std::size_t>(material_code(m))];
}


bool FilmIsConsistent(const Film& film)
{
    if (film.columns < 1 || film.rows < 1) return false;
    if (film.cells.size() != static_cast<std::size_t>(film.columns) * static_cast<std::size_t>(film.rows)) return false;
    for (Material m : film.cells)
        if (material_code(m) < 0 || material_code(m) >= kMaterialCount) return false;
    for (Extended g : film.edge_conductance)
        if (!std::isfinite(g) || g < 0.0L) return false;
    return true;
}

bool PotentialsFit(const Film& film, std::span<const Extended> potential)
{
    if (potential.size() != static_cast<std::size_t>(film.corner_count())) return false;
    for (Extended u : potential)
        if (!std::isfinite(u)) return false;
    return true;
}

// Keeps the first cell with the largest value.
void Consider(std::optional<HotSpot>& best, Extended value, int i, int j)
{
    if (value > 0.0L && (!best || value > best->value)) best = HotSpot{i, j, value, 0.0L};
}

void SetRatio(std::optional<HotSpot>& spot, Extended mean)
{
    if (spot) spot->ratio_to_mean = spot->value / mean;  // mean > 0 whenever a spot exists
}

}  // namespace

std::vector<bool> CarryingCells(const Film& film)
{
    std::vector<bool> carrying(film.cells.size(), false);
    const NodeNumbering numbering = NumberNodes(film);
    // 1. The conductor at each corner (conductors never share a corner in
    //    a film the solver takes), −1 for none.
    const Conductors conductors = MaterialConductors(film);
    std::vector<int> at_corner(static_cast<std::size_t>(film.corner_count()), -1);
    const auto corners_of = [&](int i, int j) {
        return std::array<int, 4>{film.corner(i, j), film.corner(i + 1, j), film.corner(i, j + 1), film.corner(i + 1, j + 1)};
    };
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j)
            if (const int c = conductors.of_cell[static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j)]; c >= 0)
                for (int corner : corners_of(i, j)) at_corner[static_cast<std::size_t>(corner)] = c;
    // 2. Pieces of film joined by corners that are not a conductor's: a
    //    path through an electrode is no path of the film.
    std::vector<int> parent(static_cast<std::size_t>(film.corner_count()));
    for (std::size_t c = 0; c < parent.size(); ++c) parent[c] = static_cast<int>(c);
    const auto find = [&](int a) {
        while (parent[static_cast<std::size_t>(a)] != a) a = parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
        return a;
    };
    // Each resistive cell is represented by its first free corner, or
    // stands alone when all its corners are a conductor's.
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) {
            if (!IsResistive(film.at(i, j))) continue;
            int first = -1;
            for (int corner : corners_of(i, j)) {
                if (at_corner[static_cast<std::size_t>(corner)] >= 0) continue;
                if (first < 0) first = corner;
                else parent[static_cast<std::size_t>(find(corner))] = find(first);
            }
        }
    // 3. The conductors each piece touches: a piece touching two different
    //    ones lies on a path between them; one touching a single conductor
    //    (a blob hanging on an electrode) carries no current.
    constexpr int kNone = -1, kSeveral = -2;
    std::vector<int> touches(parent.size(), kNone);
    std::vector<int> lone(film.cells.size(), kNone);  // cells with conductor corners only: their conductors
    const auto note = [](int& seen, int c) { seen = seen == kNone || seen == c ? c : kSeveral; };
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) {
            if (!IsResistive(film.at(i, j))) continue;
            int root = -1;
            for (int corner : corners_of(i, j))
                if (at_corner[static_cast<std::size_t>(corner)] < 0) root = find(corner);
            int& seen = root >= 0 ? touches[static_cast<std::size_t>(root)]
                                  : lone[static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j)];
            for (int corner : corners_of(i, j))
                if (const int c = at_corner[static_cast<std::size_t>(corner)]; c >= 0) note(seen, c);
        }
    std::size_t k = 0;
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j, ++k) {
            if (!IsResistive(film.cells[k])) continue;
            if (numbering.status != FilmStatus::Ok) {
                carrying[k] = true;  // the electrodes cannot be told
                continue;
            }
            // The corners of a resistive cell are all in one component.
            if (numbering.node[static_cast<std::size_t>(film.corner(i, j))] == kOutsideNode) continue;
            int root = -1;
            for (int corner : corners_of(i, j))
                if (at_corner[static_cast<std::size_t>(corner)] < 0) root = find(corner);
            carrying[k] = (root >= 0 ? touches[static_cast<std::size_t>(root)] : lone[k]) == kSeveral;
        }
    }
    return carrying;
}

ResistorCurrents CellResistorCurrents(const Film& film, std::span<const Extended> potential, int i, int j)
{
    const Extended g = Conductance(film, film.at(i, j));
    const Drops d = CellDrops(film, potential, i, j);
    return {g * d.bottom, g * d.right, g * d.top, g * d.left};
}

AnalysisResult<CurrentField> ComputeCurrentField(const Film& film, std::span<const Extended> potential)
{
    // 1. Check the inputs: every index below is in range after this.
    if (!FilmIsConsistent(film)) return AnalysisProblem::Arrangement;
    if (!PotentialsFit(film, potential)) return AnalysisProblem::Potentials;

    CurrentField field;
    field.columns = film.columns;
    field.rows = film.rows;
    field.cells.resize(film.cells.size());

    // 2. Every cell from its own four resistors; sums per material and over
    //    the current-carrying film; the hot spots.
    const std::vector<bool> carrying = CarryingCells(film);
    Extended sum_j = 0.0L, sum_power = 0.0L;
    std::size_t k = 0;  // (i, j) in column-major order
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j, ++k) {
            const Material m = film.cells[k];
            const Extended g = Conductance(film, m);
            const Drops d = CellDrops(film, potential, i, j);
            CellFlow& c = field.cells[k];
            c.jx = g * d.bottom + g * d.top;
            c.jy = g * d.left + g * d.right;
            c.j = std::sqrt(c.jx * c.jx + c.jy * c.jy);
            c.power = g * (d.bottom * d.bottom + d.right * d.right + d.top * d.top + d.left * d.left);
            field.material_power[static_cast<std::size_t>(material_code(m))] += c.power;
            if (!carrying[k]) continue;
            ++field.carrying_cells;
            sum_j += c.j;
            sum_power += c.power;
            Consider(field.peak_current, c.j, i, j);
            Consider(field.peak_power, c.power, i, j);
        }
    }

    // 3. Total and shares.
    for (Extended p : field.material_power) field.total_power += p;
    if (!(field.total_power > 0.0L)) return AnalysisProblem::NoCurrent;
    for (std::size_t m = 0; m < field.power_share.size(); ++m)
        field.power_share[m] = field.material_power[m] / field.total_power;

    // 4. Means over the current-carrying film and the hot spots' ratios to
    //    them.
    if (field.carrying_cells > 0) {
        field.mean_carrying_j = sum_j / field.carrying_cells;
        field.mean_carrying_power = sum_power / field.carrying_cells;
    }
    SetRatio(field.peak_current, field.mean_carrying_j);
    SetRatio(field.peak_power, field.mean_carrying_power);
    return field;
}

}  // namespace karvento
