// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/electrode_checks.hpp"

#include <utility>
#include <vector>

namespace karvento {

namespace {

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
template <typename Passable>
void Flood(const Quad& quad, int nx, int ny, int i0, int j0, Passable passable, CellMarks& marks)
{
    std::vector<std::pair<int, int>> stack{{i0, j0}};
    marks.mark(i0, j0);
    while (!stack.empty()) {
        const auto [i, j] = stack.back();
        stack.pop_back();
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                const int a = i + di, b = j + dj;
                if (a < 0 || b < 0 || a >= nx || b >= ny || marks.marked(a, b) || !passable(quad[a][b])) continue;
                marks.mark(a, b);
                stack.emplace_back(a, b);
            }
        }
    }
}

}  // namespace

int CountRegions(const Quad& quad, int nx, int ny, Material m)
{
    CellMarks marks(nx, ny);
    int regions = 0;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            if (quad[i][j] != m || marks.marked(i, j)) continue;
            ++regions;
            Flood(quad, nx, ny, i, j, [m](Material c) { return c == m; }, marks);
        }
    }
    return regions;
}

bool HasResistanceMaterial(const Quad& quad, int nx, int ny)
{
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (IsResistive(quad[i][j])) return true;
    return false;
}

bool ElectrodesConnected(const Quad& quad, int nx, int ny)
{
    CellMarks marks(nx, ny);
    const auto conducting = [](Material c) { return c != Material::Iso; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (quad[i][j] == Material::Plus && !marks.marked(i, j)) Flood(quad, nx, ny, i, j, conducting, marks);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (quad[i][j] == Material::Minus && marks.marked(i, j)) return true;
    return false;
}

}  // namespace karvento
