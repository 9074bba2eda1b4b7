// SPDX-License-Identifier: GPL-3.0-or-later
// The document: the arrangement the user draws and the settings that belong
// to it. A small value: copied, compared, written to and read from files.
#pragma once

#include <cstdint>
#include <optional>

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

// The selectable sheet resistances of material 2 in ohm, in the order of
// their list; the last (10 ohm) is the start-up choice.
inline constexpr int kSheetResistanceCount = 9;
inline constexpr Extended kSheetResistances[kSheetResistanceCount] = {0.1L, 0.2L, 0.25L, 0.5L, 1.0L,
                                                                      2.0L, 4.0L, 5.0L, 10.0L};
inline constexpr int kStartupSheetResistanceIndex = 8;

// The sheet resistances of the two resistance materials in ohm per square
// (the pastes), each from 1 µΩ/□ to 1 TΩ/□, material 2's from 1e-6 to 1e6
// times material 1's.
inline constexpr Extended kMinSheetResistance = 1e-6L;
inline constexpr Extended kMaxSheetResistance = 1e12L;
inline constexpr Extended kMinSheetRatio = 1e-6L;
inline constexpr Extended kMaxSheetRatio = 1e6L;
inline constexpr Extended kStartupSheet1 = 1.0L;
inline constexpr Extended kStartupSheet2 = 10.0L;

// The side of a cell in micrometres: from 1 nm to 1 m; 100 µm at start-up.
inline constexpr Extended kMinPitchUm = 1e-3L;
inline constexpr Extended kMaxPitchUm = 1e6L;
inline constexpr Extended kStartupPitchUm = 100.0L;

struct Arrangement {
    // The start-up arrangement: every cell Iso, the start-up conductances
    // (material 1 at 1 ohm per square, material 2 at 10), raster 40, 10
    // equipotential lines, cells of 100 µm.
    Arrangement();

    Quad quad{};
    // Conductance of one of the four edge resistors of a cell, per material.
    // The network is that of material 1 at 1 ohm per square: entry 3 is 0.5,
    // entry 4 is 0.5 / (sheet2 / sheet1) (SetSheetResistances keeps it so).
    CheckedArray<Extended, kMaterialCount> edge_conductance{};
    std::uint16_t raster = 40;       // side of a cell on the screen, pixels
    std::uint16_t line_count = 10;
    // The pastes in ohm per square. Every resistance the network gives is
    // for material 1 at 1 ohm per square: times sheet1 it is the real one.
    Extended sheet1 = kStartupSheet1;
    Extended sheet2 = kStartupSheet2;
    // The side of a cell on the substrate, micrometres.
    Extended pitch_um = kStartupPitchUm;

    friend bool operator==(const Arrangement&, const Arrangement&) = default;
};

// Edge conductance of material 2 for the sheet resistance of list item
// `index` (material 1 at 1 ohm per square); any index outside the list gives
// the value for 10 ohm.
Extended SheetConductance(int index);

// Edge conductance of material 2 in the network for the two sheet
// resistances: 0.5 / (sheet2 / sheet1), the value of the list when sheet1 is
// 1 and sheet2 one of the list.
Extended RatioConductance(Extended sheet1, Extended sheet2);

// What is wrong with two sheet resistances, or nothing.
enum class SheetProblem { Sheet1Range, Sheet2Range, Ratio };
std::optional<SheetProblem> CheckSheetResistances(Extended sheet1, Extended sheet2);
bool PitchAllowed(Extended pitch_um);

// Sets both sheet resistances and the edge conductance of material 2;
// RangeError when CheckSheetResistances refuses them.
void SetSheetResistances(Arrangement& a, Extended sheet1, Extended sheet2);

// The list item of the sheet resistance of material 2, −1 when
// edge_conductance[4] belongs to none.
int SheetIndex(const Arrangement& a);

// The resistance of the real pastes for a resistance r of the network:
// r · sheet1.
inline Extended PhysicalResistance(const Arrangement& a, Extended r) { return r * a.sheet1; }

// Sets every cell of quad, column nx and row ny included, to Iso.
void ClearQuad(Arrangement& a);

}  // namespace karvento
