// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/electrode_checks.hpp"

#include "model/cell_regions.hpp"

namespace karvento {

int CountRegions(const Quad& quad, int nx, int ny, Material m)
{
    return CountGroupRegions(nx, ny, 1, [&](int i, int j) { return quad[i][j] == m ? 0 : -1; })[0];
}

std::optional<Material> SplitLetter(const Quad& quad, int nx, int ny)
{
    const std::vector<int> regions = CountGroupRegions(nx, ny, kLetterCount, [&](int i, int j) {
        return IsLetter(quad[i][j]) ? LetterIndex(quad[i][j]) : -1;
    });
    for (int k = 0; k < kLetterCount; ++k)
        if (regions[static_cast<std::size_t>(k)] > 1) return LetterTerminal(k);
    return std::nullopt;
}

std::optional<std::pair<Material, Material>> TouchingConductors(const Quad& quad, int nx, int ny)
{
    // The four neighbours right, above, above right and above left meet
    // every pair of cells that share an edge or a corner once.
    constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            const Material c = quad[i][j];
            if (!IsConductor(c)) continue;
            for (const auto& step : kSteps) {
                const int a = i + step[0], b = j + step[1];
                if (a < 0 || a >= nx || b >= ny) continue;
                const Material d = quad[a][b];
                if (IsConductor(d) && d != c) return std::pair{c, d};
            }
        }
    }
    return std::nullopt;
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
    const auto conducting = [&](int i, int j) { return quad[i][j] != Material::Iso; };
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (quad[i][j] == Material::Plus && !marks.marked(i, j)) FloodCells(nx, ny, i, j, conducting, marks);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (quad[i][j] == Material::Minus && marks.marked(i, j)) return true;
    return false;
}

}  // namespace karvento
