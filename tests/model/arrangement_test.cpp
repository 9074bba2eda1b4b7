// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/arrangement.hpp"
#include "model/band_matrix.hpp"
#include "model/grid_geometry.hpp"
#include "model/solution.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

namespace karvento {
namespace {

// A default Arrangement is all insulator, with raster 40 and 10 lines. Its edge conductances start
// at the values shown, and index 4 follows the sheet resistance of material 2, so SheetIndex finds
// the list's start-up entry.
TEST(Arrangement, StartupValues)
{
    const Arrangement a;
    EXPECT_EQ(a.quad[3][4], Material::Iso);
    // Cell (101, 62) is the far corner of the cell array: index 102 or 63 throws further down.
    EXPECT_EQ(a.quad[101][62], Material::Iso);
    EXPECT_EQ(a.raster, 40);
    EXPECT_EQ(a.line_count, 10);
    EXPECT_EQ(a.edge_conductance[0], 5E-10L);
    EXPECT_EQ(a.edge_conductance[1], 5E8L);
    EXPECT_EQ(a.edge_conductance[3], 0.5L);
    EXPECT_EQ(a.edge_conductance[4], 0.05L);
    EXPECT_EQ(SheetIndex(a), kStartupSheetResistanceIndex);
}

TEST(Arrangement, ComparesEveryCellAndSetting)
{
    const Arrangement start;
    Arrangement b;
    b.quad[101][62] = Material::Plus;
    EXPECT_NE(b, start);
    // ClearQuad resets only the cells, so b equals the start-up arrangement again, because none of
    // its settings had changed.
    ClearQuad(b);
    EXPECT_EQ(b, start);
    b.edge_conductance[4] = SheetConductance(2);
    EXPECT_NE(b, start);
    EXPECT_EQ(SheetIndex(b), 2);
    // 0.3 matches no listed sheet resistance, so SheetIndex answers -1 instead of a position.
    b.edge_conductance[4] = 0.3L;
    EXPECT_EQ(SheetIndex(b), -1);
}

TEST(Arrangement, SheetConductanceOfMaterialTwo)
{
    // SheetConductance(k) is 0.5 divided by the k-th listed resistance: index 1 gives 0.5 / 0.25 =
    // 2. An index outside 0 to 8 falls back to 10 ohm, that is 0.05.
    EXPECT_EQ(SheetConductance(2), 2.0L);                     // 0.25 ohm
    EXPECT_EQ(SheetConductance(8), kStartupEdgeConductance[4]); // 10 ohm = start-up value
    EXPECT_EQ(SheetConductance(0), 0.5L / 0.1L);
    EXPECT_EQ(SheetConductance(-1), 0.05L);                   // unknown index: 10 ohm
    EXPECT_EQ(SheetConductance(9), 0.05L);
}

// The network sees the ratio of the pastes: material 1 at 1 ohm per square
// and material 2 from the list give the list's conductance bit for bit, and
// so does any material 1 whose ratio to material 2 is a list value.
TEST(Arrangement, PastesGiveTheConductanceOfTheirRatio)
{
    for (int k = 0; k < kSheetResistanceCount; ++k) {
        EXPECT_EQ(RatioConductance(1.0L, kSheetResistances[k]), SheetConductance(k)) << k;
        // Each sheet1 is scaled by the same list value, so the ratio and the conductance must come
        // out exactly as with sheet1 = 1.
        for (Extended sheet1 : {100.0L, 1000.0L, 4.0L, 1e6L})
            EXPECT_EQ(RatioConductance(sheet1, sheet1 * kSheetResistances[k]), SheetConductance(k)) << k << " " << sheet1;
    }
    Arrangement a;
    SetSheetResistances(a, 100.0L, 4700.0L);
    EXPECT_EQ(a.sheet1, 100.0L);
    EXPECT_EQ(a.sheet2, 4700.0L);
    // The ratio 4700 / 100 = 47 sets the conductance: 0.5 / 47.
    EXPECT_EQ(a.edge_conductance[4], 0.5L / 47.0L);
    EXPECT_EQ(a.edge_conductance[3], 0.5L);   // material 1 stays the network's unit
    // PhysicalResistance scales a network resistance by sheet1: 2 × 100 ohm per square = 200 ohm.
    EXPECT_EQ(PhysicalResistance(a, 2.0L), 200.0L);
}

TEST(Arrangement, PastesWithinTheirRanges)
{
    // Both limits are inclusive: a ratio of exactly 1e6 or 1e-6 passes, and so do sheets of 1e-6
    // and 1e12.
    EXPECT_FALSE(CheckSheetResistances(1.0L, 1e6L));
    EXPECT_FALSE(CheckSheetResistances(1e6L, 1.0L));
    EXPECT_FALSE(CheckSheetResistances(1e-6L, 1e-6L));
    EXPECT_FALSE(CheckSheetResistances(1e12L, 1e12L));
    EXPECT_EQ(CheckSheetResistances(1.0L, 1.0000001e6L), SheetProblem::Ratio);
    // 9.9 / 1e7 is just below the lower ratio limit of 1e-6.
    EXPECT_EQ(CheckSheetResistances(1e7L, 9.9L), SheetProblem::Ratio);
    EXPECT_EQ(CheckSheetResistances(0.0L, 1.0L), SheetProblem::Sheet1Range);
    EXPECT_EQ(CheckSheetResistances(1.0L, 2e12L), SheetProblem::Sheet2Range);
    // NaN fails the range check rather than slipping through the comparisons.
    EXPECT_EQ(CheckSheetResistances(1.0L, std::numeric_limits<Extended>::quiet_NaN()), SheetProblem::Sheet2Range);
    Arrangement a;
    EXPECT_THROW(SetSheetResistances(a, 1.0L, 2e6L), RangeError);
    EXPECT_EQ(a, Arrangement{});   // refused: nothing changed
    EXPECT_TRUE(PitchAllowed(0.001L));
    EXPECT_FALSE(PitchAllowed(0.0L));
    EXPECT_FALSE(PitchAllowed(2e6L));
}

TEST(GridGeometry, CornerNumbering)
{
    const GridGeometry g = GeometryForGrid(2, 3, 40);
    // Cell (1, 1) of a grid two cells wide: LL, LR, UR, UL.
    EXPECT_EQ(NodeIndex(g, 1, 1), 5);
    EXPECT_EQ(NodeIndex(g, 2, 1), 6);
    EXPECT_EQ(NodeIndex(g, 2, 2), 9);
    EXPECT_EQ(NodeIndex(g, 1, 2), 8);
    EXPECT_EQ(g.node_count, 12);
}

// The window of a grid lays out to exactly that grid, with margins of 10.
TEST(GridGeometry, WindowForAGridGivesThatGrid)
{
    for (int raster : {16, 40, 60})
        for (auto [nx, ny] : {std::pair{1, 1}, std::pair{10, 8}, std::pair{kMaxNx, kMaxNy}}) {
            const GridGeometry g = GeometryForGrid(nx, ny, raster);
            EXPECT_EQ(g.nx, nx);
            EXPECT_EQ(g.ny, ny);
            EXPECT_EQ(g.area_right - g.grid_right, 10);
            EXPECT_EQ(g.area_bottom - g.grid_bottom, 10);
            EXPECT_EQ(g, LayoutGeometry(WindowWidthForGrid(nx, raster), WindowHeightForGrid(ny, raster), raster));
        }
}

TEST(GridGeometry, CapacityIsCheckedNotOverrun)
{
    // A full-size grid has (kMaxNx + 1) × (kMaxNy + 1) corners, here 6426.
    EXPECT_EQ(GeometryForGrid(kMaxNx, kMaxNy, 16).node_count, 6426);
    EXPECT_THROW(GeometryForGrid(kMaxNx + 1, 1, 16), RangeError);
    EXPECT_THROW(GeometryForGrid(1, kMaxNy + 1, 16), RangeError);
    EXPECT_THROW(LayoutGeometry(200, 100, 0), RangeError);
    EXPECT_THROW(LayoutGeometry(100, 100, 16), RangeError);  // narrower than the control column
    Arrangement a;
    EXPECT_NO_THROW(a.quad[101][62] = Material::Iso);
    EXPECT_THROW(a.quad[102][0], RangeError);
    EXPECT_THROW(a.quad[0][63], RangeError);
    EXPECT_THROW(a.quad[-1][0], RangeError);
    auto solution = std::make_unique<Solution>();
    EXPECT_THROW(solution->potential[kNodeCapacity], RangeError);
    BandMatrix matrix(kNodeCapacity);
    // at throws outside the band or the matrix, while get answers 0 for a place outside the band.
    EXPECT_THROW(matrix.at(1, 1 + BandMatrix::kBand + 1), RangeError);
    EXPECT_THROW(matrix.at(kNodeCapacity, 0), RangeError);
    EXPECT_EQ(matrix.get(1, 1 + 3 * BandMatrix::kBand), 0.0L);
    // checked_narrow throws when the value does not fit the target type; 255 fits in 8 bits.
    EXPECT_THROW(checked_narrow<std::uint16_t>(65536), RangeError);
    EXPECT_THROW(checked_narrow<std::uint8_t>(-1), RangeError);
    EXPECT_EQ(checked_narrow<std::uint8_t>(255), 255);
}

}  // namespace
}  // namespace karvento
