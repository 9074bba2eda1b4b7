// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of an arrangement that decide whether its resistance means
// anything, before any equation is built. Two cells are joined when they
// share a side or only a corner (model/cell_regions.hpp).
//
// Each check works on any grid of cells through `at(i, j)`, the material of
// cell (i, j) of an nx × ny grid (column i from the left, row j from the
// bottom), so that grids beyond the exact calculation's are refused exactly
// as it refuses them; the Quad forms are those of the calculation run.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "model/arrangement.hpp"
#include "model/cell_regions.hpp"

namespace karvento {

namespace cell_checks {

inline bool Touching(Material c, Material d)
{
    return (c == Material::Plus && d == Material::Minus) || (c == Material::Minus && d == Material::Plus);
}

// The four neighbours right, above, above right and above left meet every
// pair of cells that share an edge or a corner once.
constexpr int kForwardSteps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};

// The first pair of cells sharing an edge or a corner for which
// touching(c, d) holds, in scan order, the earlier cell's material first.
template <typename CellAt, typename Touch>
std::optional<std::pair<Material, Material>> FirstTouch(int nx, int ny, const CellAt& at, Touch touching)
{
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            const Material c = at(i, j);
            for (const auto& step : kForwardSteps) {
                const int a = i + step[0], b = j + step[1];
                if (a < 0 || a >= nx || b >= ny) continue;
                const Material d = at(a, b);
                if (touching(c, d)) return std::pair{c, d};
            }
        }
    }
    return std::nullopt;
}

}  // namespace cell_checks

// Whether a Plus and a Minus cell share an edge or a corner.
template <typename CellAt>
bool HasShortCircuit(int nx, int ny, const CellAt& at)
{
    return cell_checks::FirstTouch(nx, ny, at, cell_checks::Touching).has_value();
}

// The cells (column, row) of either electrode that share an edge or a
// corner with a cell of the other, in scan order (column by column from
// the left, each from the bottom), each once.
template <typename CellAt>
std::vector<std::pair<int, int>> TouchingCells(int nx, int ny, const CellAt& at)
{
    std::vector<std::pair<int, int>> cells;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const Material c = at(i, j);
            if (c != Material::Plus && c != Material::Minus) continue;
            bool touches = false;
            for (int di = -1; di <= 1 && !touches; ++di)
                for (int dj = -1; dj <= 1 && !touches; ++dj) {
                    const int a = i + di, b = j + dj;
                    if ((di != 0 || dj != 0) && a >= 0 && a < nx && b >= 0 && b < ny)
                        touches = cell_checks::Touching(c, at(a, b));
                }
            if (touches) cells.emplace_back(i, j);
        }
    return cells;
}

// Number of separate regions that the cells of material m form.
template <typename CellAt>
int CountRegions(int nx, int ny, const CellAt& at, Material m)
{
    return CountGroupRegions(nx, ny, 1, [&](int i, int j) { return at(i, j) == m ? 0 : -1; })[0];
}

// Number of cells of material m.
template <typename CellAt>
int CountCells(int nx, int ny, const CellAt& at, Material m)
{
    int count = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (at(i, j) == m) ++count;
    return count;
}

// Whether the grid holds a cell of Wid1 or Wid2.
template <typename CellAt>
bool HasResistanceMaterial(int nx, int ny, const CellAt& at)
{
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (IsResistive(at(i, j))) return true;
    return false;
}

// The first lettered terminal (A … H) whose cells form more than one region.
template <typename CellAt>
std::optional<Material> SplitLetter(int nx, int ny, const CellAt& at)
{
    const std::vector<int> regions = CountGroupRegions(nx, ny, kLetterCount, [&](int i, int j) {
        const Material c = at(i, j);
        return IsLetter(c) ? LetterIndex(c) : -1;
    });
    for (int k = 0; k < kLetterCount; ++k)
        if (regions[static_cast<std::size_t>(k)] > 1) return LetterTerminal(k);
    return std::nullopt;
}

// Two different conductors (electrodes or lettered terminals) whose cells
// share an edge or a corner: the first such pair in scan order, the
// material of the earlier cell first.
template <typename CellAt>
std::optional<std::pair<Material, Material>> TouchingConductors(int nx, int ny, const CellAt& at)
{
    return cell_checks::FirstTouch(nx, ny, at,
                                   [](Material c, Material d) { return IsConductor(c) && IsConductor(d) && c != d; });
}

// Whether a Plus cell and a Minus cell are joined through cells that are
// not insulator (the lettered terminals conduct): without that, the only
// current between the electrodes is the insulator's leakage, and the
// resistance means nothing.
template <typename CellAt>
bool ElectrodesConnected(int nx, int ny, const CellAt& at)
{
    CellMarks marks(nx, ny);
    const auto conducting = [&at](int i, int j) { return at(i, j) != Material::Iso; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (at(i, j) == Material::Plus && !marks.marked(i, j)) FloodCells(nx, ny, i, j, conducting, marks);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (at(i, j) == Material::Minus && marks.marked(i, j)) return true;
    return false;
}

// The forms of the calculation run, on the cells of a Quad.
int CountRegions(const Quad& quad, int nx, int ny, Material m);
bool HasResistanceMaterial(const Quad& quad, int nx, int ny);
bool ElectrodesConnected(const Quad& quad, int nx, int ny);
std::optional<Material> SplitLetter(const Quad& quad, int nx, int ny);
std::optional<std::pair<Material, Material>> TouchingConductors(const Quad& quad, int nx, int ny);

}  // namespace karvento
