// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/arrangement.hpp"

namespace karvento {

// The constructor sets only the per-material edge conductances, copying each start-up value; every
// other member takes its initializer from the declaration.
Arrangement::Arrangement()
{
    for (int m = 0; m < kMaterialCount; ++m) edge_conductance[m] = kStartupEdgeConductance[m];
}

Extended SheetConductance(int index)
{
    // An index outside 0..8 falls back to the start-up item 8 (10 ohm), so SheetConductance(-1)
    // and SheetConductance(9) both give 0.5 / 10 = 0.05.
    const int i = (index >= 0 && index < kSheetResistanceCount) ? index : kStartupSheetResistanceIndex;
    return 0.5L / kSheetResistances[i];
}

// Only the ratio counts: sheet1 1 and sheet2 10 give 0.5 / 10 = 0.05, and so do sheet1 2 and
// sheet2 20.
Extended RatioConductance(Extended sheet1, Extended sheet2) { return 0.5L / (sheet2 / sheet1); }

std::optional<SheetProblem> CheckSheetResistances(Extended sheet1, Extended sheet2)
{
    const auto in_range = [](Extended r) { return r >= kMinSheetResistance && r <= kMaxSheetResistance; };
    if (!in_range(sheet1)) return SheetProblem::Sheet1Range;
    if (!in_range(sheet2)) return SheetProblem::Sheet2Range;
    const Extended ratio = sheet2 / sheet1;
    // The negated test also refuses a ratio that is NaN.
    if (!(ratio >= kMinSheetRatio && ratio <= kMaxSheetRatio)) return SheetProblem::Ratio;
    return std::nullopt;
}

bool PitchAllowed(Extended pitch_um) { return pitch_um >= kMinPitchUm && pitch_um <= kMaxPitchUm; }

void SetSheetResistances(Arrangement& a, Extended sheet1, Extended sheet2)
{
    // The check comes before any assignment, so a refused pair throws and leaves the arrangement
    // unchanged.
    if (CheckSheetResistances(sheet1, sheet2))
        throw RangeError("Unzulässige Flächenwiderstände (R_Fläche 1, R_Fläche 2)");
    a.sheet1 = sheet1;
    a.sheet2 = sheet2;
    a.edge_conductance[material_code(Material::Wid2)] = RatioConductance(sheet1, sheet2);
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
