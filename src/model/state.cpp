#include "state.hpp"

namespace karvento {

State::State() : matrix(kNodeCapacity) {}

Extended SheetConductance(int index)
{
    const int i = (index >= 0 && index < kSheetResistanceCount) ? index : kStartupSheetResistanceIndex;
    return 0.5L / kSheetResistances[i];
}

void ClearQuad(State& s)
{
    for (auto& column : s.quad) column.fill(Material::Iso);
}

void InitState(State& s)
{
    for (int m = 0; m < kMaterialCount; ++m) s.edge_conductance[m] = kStartupEdgeConductance[m];
    ClearQuad(s);
    s.raster = 40;
    s.line_count = 10;
    s.r_total = 0;
    s.result_valid = false;
    s.startup_failed = false;
    s.has_iso = s.has_plus = s.has_minus = s.has_wid1 = s.has_wid2 = false;
    s.light_background = true;
}

}  // namespace karvento
