/*
 * Checks the model's start-up state and its bounds. InitState must overwrite cells and flags set
 * before it, and load the start-up raster, line count, background and edge conductances.
 * SheetConductance turns a list index into a conductance of 0.5 / R, and gives the start-up 0.05
 * for any index outside the list. SetGridSize numbers the corner nodes and refuses grids larger
 * than kMaxNx by kMaxNy. Indexing cells, potentials and the band matrix beyond capacity throws
 * RangeError rather than reaching other memory.
 */
#include "model/state.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace karvento {
namespace {

TEST(State, StartupValues)
{
    auto s = std::make_unique<State>();
    // Dirty one cell and both flags first, so the checks below show that InitState resets them
    // rather than merely leaving them at their initial values.
    s->quad[3][4] = Material::Plus;
    s->has_plus = true;
    s->result_valid = true;
    InitState(*s);
    EXPECT_EQ(s->quad[3][4], Material::Iso);
    EXPECT_FALSE(s->has_plus);
    EXPECT_FALSE(s->result_valid);
    EXPECT_EQ(s->raster, 40);
    EXPECT_EQ(s->line_count, 10);
    EXPECT_TRUE(s->light_background);
    EXPECT_EQ(s->edge_conductance[0], 5E-10L);
    EXPECT_EQ(s->edge_conductance[1], 5E8L);
    EXPECT_EQ(s->edge_conductance[3], 0.5L);
    EXPECT_EQ(s->edge_conductance[4], 0.05L);
}

TEST(State, SheetConductanceOfMaterialTwo)
{
    EXPECT_EQ(SheetConductance(2), 2.0L);                     // 0.25 ohm
    EXPECT_EQ(SheetConductance(8), kStartupEdgeConductance[4]); // 10 ohm = start-up value
    // Index 0 is 0.1 Ω, so by the same 0.5 / R rule it gives 5.
    EXPECT_EQ(SheetConductance(0), 0.5L / 0.1L);
    // Both below and above the list, the result falls back to the 10 Ω value.
    EXPECT_EQ(SheetConductance(-1), 0.05L);                   // unknown index: 10 ohm
    EXPECT_EQ(SheetConductance(9), 0.05L);
}

TEST(State, CornerNumbering)
{
    auto s = std::make_unique<State>();
    // A 2 × 3 cell grid has 3 × 4 = 12 corners, numbered row by row from 1 with three to a row.
    // Corner (x, y) is y · 3 + x + 1, so (1, 1) is 5 and (1, 2) is 8.
    SetGridSize(*s, 2, 3);
    // Cell (1, 1) of a grid two cells wide: LL, LR, UR, UL.
    EXPECT_EQ(NodeIndex(*s, 1, 1), 5);
    EXPECT_EQ(NodeIndex(*s, 2, 1), 6);
    EXPECT_EQ(NodeIndex(*s, 2, 2), 9);
    EXPECT_EQ(NodeIndex(*s, 1, 2), 8);
    EXPECT_EQ(s->node_count, 12);
}

TEST(State, CapacityIsCheckedNotOverrun)
{
    auto s = std::make_unique<State>();
    SetGridSize(*s, kMaxNx, kMaxNy);
    // Following the 12 = 3 × 4 above, the largest grid has 6426 = 102 × 63 nodes. Column 101 and
    // row 62 are the last valid cell indices.
    EXPECT_EQ(s->node_count, 6426);
    EXPECT_THROW(SetGridSize(*s, kMaxNx + 1, 1), RangeError);
    EXPECT_THROW(SetGridSize(*s, 1, kMaxNy + 1), RangeError);
    EXPECT_NO_THROW(s->quad[101][62] = Material::Iso);
    EXPECT_THROW(s->quad[102][0], RangeError);
    EXPECT_THROW(s->quad[0][63], RangeError);
    EXPECT_THROW(s->quad[-1][0], RangeError);
    EXPECT_THROW(s->potential[kNodeCapacity], RangeError);
    EXPECT_THROW(s->matrix.at(1, 1 + BandMatrix::kBand + 1), RangeError);
    EXPECT_THROW(s->matrix.at(kNodeCapacity, 0), RangeError);
    // at() throws outside the band, but get() answers 0 there, as a band matrix holds only zeros
    // off its band.
    EXPECT_EQ(s->matrix.get(1, 1 + 3 * BandMatrix::kBand), 0.0L);
    // checked_narrow throws when the value does not fit the target type, in either direction. 255
    // fits std::uint8_t and comes through unchanged.
    EXPECT_THROW(checked_narrow<std::uint16_t>(65536), RangeError);
    EXPECT_THROW(checked_narrow<std::uint8_t>(-1), RangeError);
    EXPECT_EQ(checked_narrow<std::uint8_t>(255), 255);
}

}  // namespace
}  // namespace karvento
