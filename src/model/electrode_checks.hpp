// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of an arrangement that decide whether its resistance means
// anything, before any equation is built. Two cells are joined when they
// share a side or only a corner: either way they share grid corners, so the
// resistors of the one meet those of the other.
//
// Each check works on any grid of cells through `at(i, j)`, the material of
// cell (i, j) of an nx × ny grid (column i from the left, row j from the
// bottom), so that grids beyond the exact calculation's are refused exactly
// as it refuses them; the Quad forms are those of the calculation run.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "model/arrangement.hpp"

namespace karvento {

namespace cell_checks {

// Marks of the cells reached by a flood fill, column-major.
class CellMarks {
public:
    CellMarks(int nx, int ny) : ny_(ny), marks_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), false) {}
    bool marked(int i, int j) const { return marks_[index(i, j)]; }
    void mark(int i, int j) { marks_[index(i, j)] = true; }

private:
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(i) * static_cast<std::size_t>(ny_) + static_cast<std::size_t>(j); }
    int ny_;
    std::vector<bool> marks_;
};

// Marks every cell joined to (i0, j0) through cells for which passable()
// holds, the start included (which must pass itself).
template <typename CellAt, typename Passable>
void Flood(int nx, int ny, const CellAt& at, int i0, int j0, Passable passable, CellMarks& marks)
{
    std::vector<std::pair<int, int>> stack{{i0, j0}};
    marks.mark(i0, j0);
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                const int a = i + di, b = j + dj;
                if (a < 0 || b < 0 || a >= nx || b >= ny || marks.marked(a, b) || !passable(at(a, b))) continue;
                marks.mark(a, b);
                stack.emplace_back(a, b);
            }
        }
    }
}

inline bool Touching(Material c, Material d)
{
    return (c == Material::Plus && d == Material::Minus) || (c == Material::Minus && d == Material::Plus);
}

}  // namespace cell_checks

// Whether a Plus and a Minus cell share an edge or a corner.
template <typename CellAt>
bool HasShortCircuit(int nx, int ny, const CellAt& at)
{
    const auto touching = [&](Material c, int a, int b) {
        return a >= 0 && b >= 0 && a < nx && b < ny && cell_checks::Touching(c, at(a, b));
    };
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            const Material c = at(i, j);
            if (touching(c, i + 1, j) || touching(c, i, j + 1) || touching(c, i + 1, j + 1) || touching(c, i - 1, j + 1))
                return true;
        }
    }
    return false;
}

// Number of separate regions that the cells of material m form.
template <typename CellAt>
int CountRegions(int nx, int ny, const CellAt& at, Material m)
{
    cell_checks::CellMarks marks(nx, ny);
    int regions = 0;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            if (at(i, j) != m || marks.marked(i, j)) continue;
            ++regions;
            cell_checks::Flood(nx, ny, at, i, j, [m](Material c) { return c == m; }, marks);
        }
    }
    return regions;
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

// Whether a Plus cell and a Minus cell are joined through cells that are
// not insulator: without that, the only current between the electrodes is
// the insulator's leakage, and the resistance means nothing.
template <typename CellAt>
bool ElectrodesConnected(int nx, int ny, const CellAt& at)
{
    cell_checks::CellMarks marks(nx, ny);
    const auto conducting = [](Material c) { return c != Material::Iso; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (at(i, j) == Material::Plus && !marks.marked(i, j)) cell_checks::Flood(nx, ny, at, i, j, conducting, marks);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (at(i, j) == Material::Minus && marks.marked(i, j)) return true;
    return false;
}

// The forms of the calculation run, on the cells of a Quad.
int CountRegions(const Quad& quad, int nx, int ny, Material m);
bool HasResistanceMaterial(const Quad& quad, int nx, int ny);
bool ElectrodesConnected(const Quad& quad, int nx, int ny);

}  // namespace karvento
