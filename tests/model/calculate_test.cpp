// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/calculate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dense_oracle.hpp"
#include "scene.hpp"
#include "model/format.hpp"

namespace karvento {
namespace {

class CalculateTest : public ::testing::Test {
protected:
    void Fill(int i0, int j0, int i1, int j1, Material m) { scene.Fill(i0, j0, i1, j1, m); }
    CalcOutcome Calculate(const CalculationHooks& hooks = {}) { return scene.Calc(hooks); }

    testing::Scene scene{10, 8};
    Arrangement& a = scene.a;
    GridGeometry& g = scene.g;
    Solution& s = scene.s;
    CalcWorkspace& work = *scene.work;
};

// Pairs of cells that touch at an edge or a corner, in every direction.
TEST_F(CalculateTest, TouchingElectrodesAreAShortCircuit)
{
    const int offsets[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (auto [di, dj] : offsets) {
        for (bool plus_first : {true, false}) {
            ClearQuad(a);
            Fill(0, 0, 9, 7, Material::Wid1);
            a.quad[4][4] = plus_first ? Material::Plus : Material::Minus;
            a.quad[4 + di][4 + dj] = plus_first ? Material::Minus : Material::Plus;
            EXPECT_EQ(Calculate(), CalcOutcome::ShortCircuit) << di << "," << dj;
            EXPECT_TRUE(s.short_circuit);
        }
    }
}

TEST_F(CalculateTest, ShortCircuitInTheLastColumnAndRowIsFound)
{
    a.quad[9][6] = Material::Plus;
    a.quad[8][7] = Material::Minus;  // above left of the Plus cell
    EXPECT_EQ(Calculate(), CalcOutcome::ShortCircuit);
}

TEST_F(CalculateTest, ElectrodesSeparatedByOneIsoColumnAreAccepted)
{
    Fill(0, 0, 9, 7, Material::Wid1);
    Fill(3, 0, 3, 7, Material::Plus);
    Fill(4, 0, 4, 6, Material::Iso);   // the top cell of the column joins them through Wid1
    Fill(5, 0, 5, 7, Material::Minus);
    EXPECT_EQ(Calculate(), CalcOutcome::Success);
    EXPECT_FALSE(s.short_circuit);
}

TEST_F(CalculateTest, MissingElectrodesPositiveFirst)
{
    struct Case {
        bool plus, minus;
        CalcOutcome expected;
    };
    for (const Case& c : {Case{false, false, CalcOutcome::MissingPlus}, Case{false, true, CalcOutcome::MissingPlus},
                          Case{true, false, CalcOutcome::MissingMinus}}) {
        ClearQuad(a);
        Fill(0, 0, 9, 7, Material::Wid2);
        if (c.plus) a.quad[0][0] = Material::Plus;
        if (c.minus) a.quad[9][7] = Material::Minus;
        s.plus_node = s.minus_node = 17;
        EXPECT_EQ(Calculate(), c.expected);
        EXPECT_EQ(s.plus_node, -1);
        EXPECT_EQ(s.minus_node, -1);
        EXPECT_FALSE(s.result_valid);
    }
}

TEST_F(CalculateTest, ElectrodeOutsideTheGridDoesNotCount)
{
    // A stray value in column nx belongs to no cell of the grid.
    Fill(0, 0, 9, 7, Material::Wid1);
    a.quad[0][0] = Material::Plus;
    a.quad[10][0] = Material::Minus;
    EXPECT_EQ(Calculate(), CalcOutcome::MissingMinus);
}

struct Strip {
    int length, height, column, row;
    double tolerance;  // relative; long strips lose more through the insulator around them
};

// L × H strip of Wid1 between a Plus column on its left and a Minus column on
// its right: L/H ohm, up to the finite conductances of electrodes and insulator.
TEST_F(CalculateTest, StripResistanceIsLengthOverHeight)
{
    scene.Resize(20, 12);
    for (const Strip& st : {Strip{4, 3, 1, 0, 5e-9}, Strip{4, 3, 6, 9, 5e-9}, Strip{2, 1, 1, 0, 5e-9},
                            Strip{2, 1, 10, 11, 5e-9}, Strip{17, 5, 1, 4, 5e-9}, Strip{12, 1, 4, 6, 3e-8}}) {
        ClearQuad(a);
        Fill(st.column, st.row, st.column + st.length - 1, st.row + st.height - 1, Material::Wid1);
        Fill(st.column - 1, st.row, st.column - 1, st.row + st.height - 1, Material::Plus);
        Fill(st.column + st.length, st.row, st.column + st.length, st.row + st.height - 1, Material::Minus);
        ASSERT_EQ(Calculate(), CalcOutcome::Success);
        const long double expected = static_cast<long double>(st.length) / st.height;
        EXPECT_NEAR(static_cast<double>(s.r_total / expected - 1.0L), 0.0, st.tolerance)
            << st.length << "x" << st.height << " at " << st.column << "," << st.row;
        const std::string three_decimals = FormatC("%.3Lf", s.r_total);
        if (st.length == 4 && st.height == 3) {
            EXPECT_EQ(three_decimals, "1.333");
        }
        if (st.length == 2 && st.height == 1) {
            EXPECT_EQ(three_decimals, "2.000");
        }
        EXPECT_TRUE(s.result_valid);
        EXPECT_EQ(s.r_total, s.potential[s.plus_node]);
        EXPECT_EQ(s.potential[s.minus_node], 0.0L);
    }
}

// A value that cannot be a resistance is treated like a singular system:
// here a material of negative conductance makes R negative.
TEST_F(CalculateTest, ANonPositiveResistanceIsNeverAResult)
{
    Fill(1, 0, 4, 2, Material::Wid1);
    Fill(0, 0, 0, 2, Material::Plus);
    Fill(5, 0, 5, 2, Material::Minus);
    a.edge_conductance[material_code(Material::Wid1)] = -0.5L;
    s.r_total = 3;
    EXPECT_EQ(Calculate(), CalcOutcome::Singular);
    EXPECT_FALSE(s.result_valid);
    EXPECT_EQ(s.r_total, 3);
}

TEST_F(CalculateTest, CurrentEntersTheTopmostPlusCellOfTheRightmostPlusColumn)
{
    Fill(0, 0, 9, 7, Material::Wid1);
    Fill(0, 0, 0, 7, Material::Plus);
    Fill(1, 1, 3, 1, Material::Plus);   // a bar joins the column to a part further right
    Fill(4, 1, 4, 2, Material::Plus);
    Fill(9, 0, 9, 7, Material::Minus);
    ASSERT_EQ(Calculate(), CalcOutcome::Success);
    EXPECT_EQ(s.plus_node, NodeIndex(g, 4, 2));
    EXPECT_EQ(s.minus_node, NodeIndex(g, 9, 7));
    EXPECT_EQ(s.plus_count, 13);
    EXPECT_EQ(s.minus_count, 8);
}

TEST_F(CalculateTest, TwoRunsGiveIdenticalResults)
{
    Fill(0, 0, 9, 7, Material::Wid2);
    Fill(2, 2, 3, 5, Material::Wid1);
    a.quad[0][3] = Material::Plus;
    a.quad[9][5] = Material::Minus;
    ASSERT_EQ(Calculate(), CalcOutcome::Success);
    const NodeVector first = s.potential;
    const long double r = s.r_total;
    ASSERT_EQ(Calculate(), CalcOutcome::Success);
    EXPECT_EQ(s.r_total, r);
    for (int k = 0; k < kNodeCapacity; ++k) ASSERT_EQ(s.potential[k], first[k]) << k;
}

TEST_F(CalculateTest, RefusalsKeepTheEarlierResultValues)
{
    Fill(0, 0, 9, 7, Material::Wid1);
    a.quad[0][0] = Material::Plus;
    a.quad[9][7] = Material::Minus;
    ASSERT_EQ(Calculate(), CalcOutcome::Success);
    const long double r = s.r_total;
    const long double p5 = s.potential[5];
    const int plus_node = s.plus_node;

    a.quad[8][6] = Material::Plus;  // touches the Minus cell at a corner
    EXPECT_EQ(Calculate(), CalcOutcome::ShortCircuit);
    EXPECT_EQ(s.plus_node, plus_node);
    EXPECT_EQ(s.plus_count, 1);
    EXPECT_EQ(s.r_total, r);
    EXPECT_EQ(s.potential[5], p5);

    a.quad[8][6] = Material::Wid1;
    a.quad[9][7] = Material::Wid1;  // the Minus electrode painted over
    EXPECT_EQ(Calculate(), CalcOutcome::MissingMinus);
    EXPECT_FALSE(s.short_circuit);
    EXPECT_EQ(s.plus_node, -1);
    EXPECT_EQ(s.r_total, r);
    EXPECT_EQ(s.potential[5], p5);
}

TEST_F(CalculateTest, HooksRunInOrderAndTheProgressEndsAlsoOnFailure)
{
    std::string trace;
    const CalculationHooks hooks{[&] { trace += "c"; }, [&] { trace += "s"; }, [&] { trace += "f"; }};
    Fill(0, 0, 9, 7, Material::Wid1);
    EXPECT_EQ(Calculate(hooks), CalcOutcome::MissingPlus);
    EXPECT_EQ(trace, "c");

    trace.clear();
    a.quad[0][0] = Material::Plus;
    a.quad[1][1] = Material::Minus;
    EXPECT_EQ(Calculate(hooks), CalcOutcome::ShortCircuit);
    EXPECT_EQ(trace, "");

    trace.clear();
    a.quad[1][1] = Material::Wid1;
    a.quad[9][7] = Material::Minus;
    EXPECT_EQ(Calculate(hooks), CalcOutcome::Success);
    EXPECT_EQ(trace, "csf");

    // A node count that does not fit the capacity makes the solver throw;
    // the progress window must still be told that the solve is over.
    trace.clear();
    g.node_count = kNodeCapacity;
    EXPECT_THROW(Calculate(hooks), RangeError);
    EXPECT_EQ(trace, "csf");
}

// The pastes: the network is that of their ratio, so pastes of 100 and
// 1000 ohm per square give every bit of 1 and 10, and the resistance of the
// pastes is 100 times as large. A strip of material 2 alone at 4k7 between
// electrodes has L/H squares of 4.7 kohm (to a few parts in 1e9: the
// electrodes are not ideal).
TEST_F(CalculateTest, PastesScaleTheResistance)
{
    Fill(2, 2, 5, 4, Material::Wid1);   // 4 long, 3 high
    Fill(6, 2, 7, 4, Material::Wid2);   // 2 long
    Fill(1, 2, 1, 4, Material::Plus);
    Fill(8, 2, 8, 4, Material::Minus);
    ASSERT_EQ(Calculate(), CalcOutcome::Success);
    const Extended reference = s.r_total;
    const Solution unit = s;
    EXPECT_NEAR(static_cast<double>(reference), 4.0 / 3 + 2.0 * 10 / 3, 1e-7);

    SetSheetResistances(a, 100.0L, 1000.0L);
    ASSERT_EQ(Calculate(), CalcOutcome::Success);
    for (int k = 1; k <= g.node_count; ++k) ASSERT_EQ(s.potential[k], unit.potential[k]) << k;
    EXPECT_EQ(PhysicalResistance(a, s.r_total), 100.0L * reference);

    ClearQuad(a);
    Fill(2, 2, 5, 4, Material::Wid2);
    Fill(1, 2, 1, 4, Material::Plus);
    Fill(6, 2, 6, 4, Material::Minus);
    SetSheetResistances(a, 100.0L, 4700.0L);
    ASSERT_EQ(Calculate(), CalcOutcome::Success);
    EXPECT_NEAR(static_cast<double>(PhysicalResistance(a, s.r_total)) / (4700.0 * 4 / 3), 1.0, 1e-7);
    // The extremes of the ratio solve as well; there the stand-ins for the
    // ideal electrodes (1 nOhm) and insulator (1 GOhm) are only 1e3 away
    // from the film, which shows in the fourth digit.
    for (const Extended ratio : {1e-6L, 1e6L}) {
        SetSheetResistances(a, 1.0L, ratio);
        ASSERT_EQ(Calculate(), CalcOutcome::Success);
        EXPECT_NEAR(static_cast<double>(s.r_total / (ratio * 4 / 3)), 1.0, 3e-3) << static_cast<double>(ratio);
    }
}

// Random arrangements with all five materials: the production run agrees
// bit for bit with the dense elimination of the same assembled matrix.
TEST_F(CalculateTest, RandomArrangementsMatchTheDenseAlgorithm)
{
    std::mt19937_64 rng(7);
    int solved = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const int nx = 1 + static_cast<int>(rng() % 30), ny = 1 + static_cast<int>(rng() % 20);
        scene.Resize(nx, ny);
        ClearQuad(a);
        a.edge_conductance[4] = SheetConductance(static_cast<int>(rng() % kSheetResistanceCount));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) a.quad[i][j] = static_cast<Material>(rng() % 5 == 0 ? 0 : 3 + rng() % 2);
        if (rng() % 2 == 0) a.quad[nx / 2][ny / 2] = Material::Iso;
        // One electrode cell each, at opposite ends (narrow grids may let them touch).
        if (nx < 2 && ny < 2) continue;
        if (nx >= ny) {
            a.quad[0][static_cast<int>(rng() % ny)] = Material::Plus;
            a.quad[nx - 1][static_cast<int>(rng() % ny)] = Material::Minus;
        } else {
            a.quad[static_cast<int>(rng() % nx)][0] = Material::Plus;
            a.quad[static_cast<int>(rng() % nx)][ny - 1] = Material::Minus;
        }

        testing::DenseSystem dense(g.node_count);
        const CalculationHooks hooks{{}, [&] {
                                         for (int r = 1; r <= g.node_count; ++r) {
                                             dense.source[r] = work.source[r];
                                             for (int c = 1; c <= g.node_count; ++c) dense.at(r, c) = work.matrix.get(r, c);
                                         }
                                     },
                                     {}};
        const CalcOutcome outcome = Calculate(hooks);
        if (outcome != CalcOutcome::Success) {
            EXPECT_TRUE(outcome == CalcOutcome::ShortCircuit || outcome == CalcOutcome::NoConduction ||
                        outcome == CalcOutcome::NoResistance)
                << "trial " << trial << " outcome " << static_cast<int>(outcome);
            continue;
        }
        ASSERT_TRUE(testing::DenseGaussSolve(dense, s.minus_node));
        for (int k = 1; k <= g.node_count; ++k) ASSERT_EQ(s.potential[k], dense.potential[k]) << "trial " << trial << " node " << k;
        ++solved;
    }
    EXPECT_GT(solved, 25);
}

// A lettered terminal floats: the calculation gives bit for bit the
// potentials of the same network built by hand, the terminal's cells
// resistors of the electrodes' sheet resistance (1 nOhm: 5E8 S per side) and
// no current fed into it.
TEST_F(CalculateTest, AFloatingTerminalIsTheNetworkBuiltByHand)
{
    scene.Resize(12, 7);
    ClearQuad(a);
    Fill(1, 1, 10, 4, Material::Wid1);
    Fill(6, 2, 8, 3, Material::Wid2);
    Fill(0, 1, 0, 4, Material::Plus);
    Fill(11, 1, 11, 4, Material::Minus);
    Fill(4, 1, 4, 4, Material::TerminalA);   // across the strip
    a.quad[8][5] = Material::TerminalH;      // on its edge
    a.quad[2][6] = Material::TerminalC;      // alone in the insulator
    ASSERT_EQ(Calculate(), CalcOutcome::Success);

    testing::DenseSystem hand(g.node_count);
    int plus = 0, minus = 0;
    for (int i = 0; i < g.nx; ++i) {
        for (int j = 0; j < g.ny; ++j) {
            const Material m = a.quad[i][j];
            const Extended conductance = IsLetter(m) ? 5E8L : m == Material::Wid2 ? 0.05L : m == Material::Wid1 ? 0.5L
                                       : m == Material::Iso ? 5E-10L : 5E8L;
            const int ll = i + 1 + (g.nx + 1) * j, lr = ll + 1, ul = ll + g.nx + 1, ur = ul + 1;
            if (m == Material::Plus) plus = ll;
            if (m == Material::Minus) minus = ll;
            for (const auto& [p, q] : {std::pair{ll, lr}, {lr, ur}, {ur, ul}, {ll, ul}}) {
                hand.at(p, p) += conductance;
                hand.at(q, q) += conductance;
                hand.at(p, q) -= conductance;
                hand.at(q, p) -= conductance;
            }
        }
    }
    hand.source[plus] = 1.0L;
    hand.source[minus] = -1.0L;
    ASSERT_TRUE(testing::DenseGaussSolve(hand, minus));
    for (int k = 1; k <= g.node_count; ++k) ASSERT_EQ(s.potential[k], hand.potential[k]) << "node " << k;
    EXPECT_EQ(s.r_total, hand.potential[plus]);
    // The terminal alone in the insulator, a conductor, has one potential at its corners.
    const int lone = 2 + 1 + (g.nx + 1) * 6;
    EXPECT_LT(std::abs(static_cast<double>(s.potential[lone] - s.potential[lone + 1])), 1e-12);
}

}  // namespace
}  // namespace karvento
