// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/electrode_checks.hpp"

namespace karvento {

namespace {

// Adapts a Quad to the at(i, j) form that the header's checks take, with quad[i][j] as column i,
// row j. It holds a reference, so it must not outlive the quad.
struct QuadCells {
    const Quad& quad;
    Material operator()(int i, int j) const { return quad[i][j]; }
};

}  // namespace

// Each Quad form wraps the quad and forwards to the template of the same name, so the calculation
// run gets the same verdicts as any other grid.
int CountRegions(const Quad& quad, int nx, int ny, Material m) { return CountRegions(nx, ny, QuadCells{quad}, m); }

bool HasResistanceMaterial(const Quad& quad, int nx, int ny) { return HasResistanceMaterial(nx, ny, QuadCells{quad}); }

bool ElectrodesConnected(const Quad& quad, int nx, int ny) { return ElectrodesConnected(nx, ny, QuadCells{quad}); }

std::optional<Material> SplitLetter(const Quad& quad, int nx, int ny) { return SplitLetter(nx, ny, QuadCells{quad}); }

std::optional<std::pair<Material, Material>> TouchingConductors(const Quad& quad, int nx, int ny)
{
    return TouchingConductors(nx, ny, QuadCells{quad});
}

}  // namespace karvento
