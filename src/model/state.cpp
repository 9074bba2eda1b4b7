/*
 * Builds and resets the shared State model: the constructor sizes its band matrix for
 * kNodeCapacity nodes, InitState restores the start-up values, and the helpers clear the grid and
 * material flags, set the grid size with a range check, and map a sheet-resistance list index to
 * an edge conductance.
 */
#include "state.hpp"

#include <string>

namespace karvento {

State::State() : matrix(kNodeCapacity) {}

Extended SheetConductance(int index)
{
    // An index outside the list falls back to 10 ohm; 0.5/R is 1/(2·R), so 10 ohm gives 0.05.
    const int i = (index >= 0 && index < kSheetResistanceCount) ? index : kStartupSheetResistanceIndex;
    return 0.5L / kSheetResistances[i];
}

void ClearQuad(State& s)
{
    for (auto& column : s.quad) column.fill(Material::Iso);
}

void SetMaterialFlag(State& s, Material m)
{
    switch (m) {
    case Material::Iso: s.has_iso = true; break;
    case Material::Plus: s.has_plus = true; break;
    case Material::Minus: s.has_minus = true; break;
    case Material::Wid1: s.has_wid1 = true; break;
    case Material::Wid2: s.has_wid2 = true; break;
    }
}

void ClearMaterialFlags(State& s) { s.has_iso = s.has_plus = s.has_minus = s.has_wid1 = s.has_wid2 = false; }

void SetGridSize(State& s, int nx, int ny)
{
    // Checked before narrowing; the largest grid, 101 × 62, gives (101 + 1)·(62 + 1) = 6426 =
    // kMaxNodes.
    if (nx < 1 || nx > kMaxNx || ny < 1 || ny > kMaxNy)
        throw RangeError("Ein Gitter von " + std::to_string(nx) + " × " + std::to_string(ny) +
                         " Zellen ist unzulässig");
    s.nx = checked_narrow<std::uint16_t>(nx);
    s.ny = checked_narrow<std::uint16_t>(ny);
    s.node_count = (nx + 1) * (ny + 1);
}

void InitState(State& s)
{
    // nx, ny, node_count and the colours keep their values here.
    for (int m = 0; m < kMaterialCount; ++m) s.edge_conductance[m] = kStartupEdgeConductance[m];
    ClearQuad(s);
    s.raster = 40;
    s.line_count = 10;
    s.r_total = 0;
    s.result_valid = false;
    s.startup_failed = false;
    ClearMaterialFlags(s);
    s.light_background = true;
}

}  // namespace karvento
