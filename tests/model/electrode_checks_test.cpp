// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/electrode_checks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/calculate.hpp"
#include "scene.hpp"

namespace karvento {
namespace {

// A grid from rows of characters, the top row first as in a file:
// '.' Iso, '+' Plus, '-' Minus, '1' Wid1, '2' Wid2, 'A' … 'H' the terminals.
struct Grid : testing::Scene {
    // Builds the scene from text rows: the width is the length of the first row and the height the
    // number of rows, so at least one row is needed and every row is read up to that width.
    explicit Grid(const std::vector<std::string>& rows)
        : testing::Scene(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()))
    {
        for (int j = 0; j < g.ny; ++j) {
            for (int i = 0; i < g.nx; ++i) {
                // Text row ny − 1 − j holds grid row j, so the top text row becomes the highest
                // row; with rows {"+-", "12"}, cell (0, 0) is '1' and cell (1, 1) is '-'.
                const char c = rows[static_cast<std::size_t>(g.ny - 1 - j)][static_cast<std::size_t>(i)];
                a.quad[i][j] = MaterialOfCharacter(c).value();
            }
        }
    }
    // Exposes the quad and sizes in the form the free check functions take them.
    const Quad& quad() const { return a.quad; }
    int nx() const { return g.nx; }
    int ny() const { return g.ny; }
};

// One case for CountRegions; plus_regions is the number of separate Plus regions expected.
struct RegionCase {
    const char* name;
    std::vector<std::string> rows;
    int plus_regions;
};

TEST(ElectrodeChecks, RegionsOfAnElectrode)
{
    // Cells that meet only at a corner belong to one region; in "stray cell" the lone Plus at the
    // bottom right touches only '1' and '.', so it makes a second region.
    const RegionCase cases[] = {
        {"one region", {"++1-", "++1-"}, 1},
        {"joined diagonally", {"+...", ".+..", "..+1"}, 1},
        {"joined at a corner across a gap", {"+.1-", ".+1-"}, 1},
        {"two separate", {"+.+1-"}, 2},
        {"stray cell", {"+111-", "+111.", "....+"}, 2},
        {"three in a row with gaps", {"+.+.+"}, 3},
        {"none", {"111-"}, 0},
        {"ring around material", {"+++", "+1+", "+++"}, 1},
    };
    for (const RegionCase& c : cases) {
        const Grid grid(c.rows);
        EXPECT_EQ(CountRegions(grid.quad(), grid.nx(), grid.ny(), Material::Plus), c.plus_regions) << c.name;
    }
}

// Row ny lies just above the single visible row; if its Plus cell at column 1 counted, it would
// join both Plus cells at their corners and give one region, not two.
TEST(ElectrodeChecks, CellsBeyondTheGridDoNotJoinRegions)
{
    Grid grid({"+.+"});
    grid.a.quad[1][1] = Material::Plus;  // row ny: outside the visible grid
    EXPECT_EQ(CountRegions(grid.quad(), grid.nx(), grid.ny(), Material::Plus), 2);
}

struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    bool resistance, connected;
};

// resistance asks whether any resistance material is present at all; connected asks whether such
// material forms a chain from a Plus to a Minus cell, corner contacts included.
TEST(ElectrodeChecks, ConductingPathBetweenTheElectrodes)
{
    const PathCase cases[] = {
        {"through material 1", {"+111-"}, true, true},
        {"through material 2", {"+2.", "..2", "..-"}, true, true},
        {"both materials in series", {"+12-"}, true, true},
        {"cells joined only at a corner", {"+1..", "..1-"}, true, true},
        {"through insulator only", {"+.-"}, false, false},
        {"material beside, not between", {"+...-", "11..."}, true, false},
        {"material cut by an insulator column", {"+1.1-", "+1.1-"}, true, false},
        {"material touching one electrode only", {"+11..-"}, true, false},
    };
    for (const PathCase& c : cases) {
        const Grid grid(c.rows);
        EXPECT_EQ(HasResistanceMaterial(grid.quad(), grid.nx(), grid.ny()), c.resistance) << c.name;
        EXPECT_EQ(ElectrodesConnected(grid.quad(), grid.nx(), grid.ny()), c.connected) << c.name;
    }
}

// The calculation refuses what the checks find, in a fixed order, and
// assembles nothing then.
TEST(ElectrodeChecks, CalculationRefusesInOrder)
{
    // The order of the cases matters: each pairs two faults to show which one is reported.
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        CalcOutcome expected;
    };
    // Plus regions come before Minus regions, electrode regions before terminal regions, and
    // touching terminals before missing resistance material; a terminal cell carries current
    // between materials but does not count as resistance material itself.
    const Case cases[] = {
        {"two plus regions", {"+1-", "111", "+1."}, CalcOutcome::PlusRegions},
        {"two minus regions", {"-1+", "111", "-1."}, CalcOutcome::MinusRegions},
        {"plus before minus", {"+1-", "111", "+1-"}, CalcOutcome::PlusRegions},
        {"no resistance material", {"+..-"}, CalcOutcome::NoResistance},
        {"open circuit", {"+1.1-"}, CalcOutcome::NoConduction},
        {"two parallel strips joined", {"+11-", "+.1-", "+11-"}, CalcOutcome::Success},
        {"a terminal of two regions", {"A1+1-", "...1.", "A...."}, CalcOutcome::TerminalRegions},
        {"electrode regions before terminal regions", {"B1+1-", "+..1.", "B...."}, CalcOutcome::PlusRegions},
        {"a terminal touching an electrode", {"1A+1-"}, CalcOutcome::TerminalsTouch},
        {"two terminals at a corner", {"1A.1-", "+.C1."}, CalcOutcome::TerminalsTouch},
        {"terminals touching before no resistance material", {"+AB-"}, CalcOutcome::TerminalsTouch},
        {"a terminal carries the current", {"+1A1-"}, CalcOutcome::Success},
        {"a terminal alone does not conduct", {"+.A.-"}, CalcOutcome::NoResistance},
        {"a terminal in insulator", {"+1-", "...", ".H."}, CalcOutcome::Success},
    };
    for (const Case& c : cases) {
        Grid grid(c.rows);
        // 7 marks the earlier result, so each refusal can be shown to leave r_total untouched.
        grid.s.r_total = 7;
        EXPECT_EQ(grid.Calc(), c.expected) << c.name;
        if (c.expected != CalcOutcome::Success) {
            EXPECT_EQ(grid.s.plus_node, -1) << c.name;
            EXPECT_EQ(grid.s.r_total, 7) << c.name;
            EXPECT_FALSE(grid.s.result_valid) << c.name;
            EXPECT_NE(OutcomeMessage(c.expected, grid.s), "") << c.name;
        }
    }
}

// The refusals name the terminals: the split one, and the two that touch
// (the earlier cell in scan order first).
TEST(ElectrodeChecks, TerminalRefusalsNameTheTerminals)
{
    // The two A cells are the top and bottom cells of column 0, with insulator between them, so
    // terminal A is split.
    Grid split({"A1+1-", "...1.", "A...."});
    ASSERT_EQ(split.Calc(), CalcOutcome::TerminalRegions);
    EXPECT_TRUE(OutcomeMessage(CalcOutcome::TerminalRegions, split.s, Language::English)
                    .starts_with("Terminal A of the arrangement consists of several separate regions."));
    // D sits at (2, 0) right below G at (2, 1), so they touch at an edge; D comes first in the
    // scan, and without a language argument the message is expected in German.
    Grid touching({"1.G1-", "+.D1."});
    ASSERT_EQ(touching.Calc(), CalcOutcome::TerminalsTouch);
    EXPECT_TRUE(OutcomeMessage(CalcOutcome::TerminalsTouch, touching.s).starts_with("Die Anschlüsse D und G berühren sich"));
    const auto pair = TouchingConductors(touching.quad(), touching.nx(), touching.ny());
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->first, Material::TerminalD);
    EXPECT_EQ(pair->second, Material::TerminalG);
    // No terminal here is split, so SplitLetter finds none.
    EXPECT_EQ(SplitLetter(touching.quad(), touching.nx(), touching.ny()), std::nullopt);
}

// Two strips of 2 ohm side by side, each with its electrode ends joined:
// 1 ohm, as the parallel formula says (with separate electrodes the current
// found only one strip).
TEST(ElectrodeChecks, JoinedParallelStripsGiveTheParallelResistance)
{
    // The top and bottom strips each run two Wid1 cells between the electrodes, 2 ohm apiece; the
    // middle row joins the Plus cells into one region and the Minus cells into another, so the
    // strips carry current in parallel: 2·2/(2+2) = 1 ohm.
    Grid grid({"+11-", "+..-", "+11-"});
    ASSERT_EQ(grid.Calc(), CalcOutcome::Success);
    EXPECT_NEAR(static_cast<double>(grid.s.r_total), 1.0, 1e-6);
}

}  // namespace
}  // namespace karvento
