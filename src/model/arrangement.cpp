// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/arrangement.hpp"

namespace karvento {

Arrangement::Arrangement()
{
    for (int m = 0; m < kMaterialCount; ++m) edge_conductance[m] = kStartupEdgeConductance[m];
}

Extended SheetConductance(int index)
{
    const int i = (index >= 0 && index < kSheetResistanceCount) ? index : kStartupSheetResistanceIndex;
    return 0.5L / kSheetResistances[i];
}

int SheetIndex(const Arrangement& a)
{
    for (int i = 0; i < kSheetResistanceCount; ++i)
        if (a.edge_conductance[material_code(Material::Wid2)] == SheetConductance(i)) return i;
    return -1;
}

void ClearQuad(Arrangement& a)
{
    for (auto& column : a.quad) column.fill(Material::Iso);
}

}  // namespace karvento
