// SPDX-License-Identifier: GPL-3.0-or-later
// The document: the arrangement the user draws and the settings that belong
// to it. A small value: copied, compared, written to and read from files.
#pragma once

#include <cstdint>

#include "model/checked.hpp"
#include "model/material.hpp"

namespace karvento {

inline constexpr int kQuadColumns = 102;  // quad[0..101][..]
inline constexpr int kQuadRows = 63;      // quad[..][0..62]
inline constexpr int kMaxNx = kQuadColumns - 1;
inline constexpr int kMaxNy = kQuadRows - 1;

// The cell grid, indexed quad[column][row], row 0 at the bottom. Column nx
// and row ny of the visible grid always hold Iso.
using Quad = CheckedArray<CheckedArray<Material, kQuadRows>, kQuadColumns>;

// Edge conductances of the materials at start-up: 1/(2·R_sheet).
inline constexpr Extended kStartupEdgeConductance[kMaterialCount] = {5E-10L, 5E8L, 5E8L, 0.5L, 0.05L};

// The selectable sheet resistances of material 2 in ohm, in the order of
// their list; the last (10 ohm) is the start-up choice.
inline constexpr int kSheetResistanceCount = 9;
inline constexpr Extended kSheetResistances[kSheetResistanceCount] = {0.1L, 0.2L, 0.25L, 0.5L, 1.0L,
                                                                      2.0L, 4.0L, 5.0L, 10.0L};
inline constexpr int kStartupSheetResistanceIndex = 8;

struct Arrangement {
    // The start-up arrangement: every cell Iso, the start-up conductances,
    // raster 40, 10 equipotential lines.
    Arrangement();

    Quad quad{};
    // Conductance of one of the four edge resistors of a cell, per material;
    // entry 4 follows the chosen sheet resistance of material 2.
    CheckedArray<Extended, kMaterialCount> edge_conductance{};
    std::uint16_t raster = 40;
    std::uint16_t line_count = 10;

    friend bool operator==(const Arrangement&, const Arrangement&) = default;
};

// Edge conductance of material 2 for the sheet resistance of list item
// `index`; any index outside the list gives the value for 10 ohm.
Extended SheetConductance(int index);

// The list item of the sheet resistance of material 2, −1 when
// edge_conductance[4] belongs to none.
int SheetIndex(const Arrangement& a);

// Sets every cell of quad, column nx and row ny included, to Iso.
void ClearQuad(Arrangement& a);

}  // namespace karvento
