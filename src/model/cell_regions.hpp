// SPDX-License-Identifier: GPL-3.0-or-later
// Regions of cells on a grid: cells joined by a side or only a corner (either
// way they share grid corners, so the resistors of the one meet those of the
// other).
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace karvento {

// Marks of the cells of a columns × rows grid, column-major.
class CellMarks {
public:
    CellMarks(int columns, int rows)
        : rows_(rows), marks_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), false)
    {
    }
    bool marked(int i, int j) const { return marks_[index(i, j)]; }
    void mark(int i, int j) { marks_[index(i, j)] = true; }

private:
    std::size_t index(int i, int j) const
    {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(j);
    }
    int rows_;
    std::vector<bool> marks_;
};

// Marks every cell of the columns × rows grid joined to (i0, j0) through
// cells (i, j) for which passable(i, j) holds, the start included (which
// must pass itself).
template <typename Passable>
void FloodCells(int columns, int rows, int i0, int j0, Passable passable, CellMarks& marks)
{
    std::vector<std::pair<int, int>> stack{{i0, j0}};
    marks.mark(i0, j0);
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                const int a = i + di, b = j + dj;
                if (a < 0 || b < 0 || a >= columns || b >= rows || marks.marked(a, b) || !passable(a, b)) continue;
                marks.mark(a, b);
                stack.emplace_back(a, b);
            }
        }
    }
}

// The number of regions of each group of cells in one pass over the grid:
// group_of(i, j) is the cell's group, 0 ≤ group < groups, or negative for
// none.
template <typename GroupOf>
std::vector<int> CountGroupRegions(int columns, int rows, int groups, GroupOf group_of)
{
    std::vector<int> regions(static_cast<std::size_t>(groups), 0);
    CellMarks marks(columns, rows);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const int g = group_of(i, j);
            if (g < 0 || marks.marked(i, j)) continue;
            ++regions[static_cast<std::size_t>(g)];
            FloodCells(columns, rows, i, j, [&](int a, int b) { return group_of(a, b) == g; }, marks);
        }
    }
    return regions;
}

}  // namespace karvento
