// SPDX-License-Identifier: GPL-3.0-or-later
// Lettered terminals in the desktop program: the row of terminal buttons,
// painting, the calculation with a floating terminal and the refusals that
// name terminals, the "Anschlüsse" texts and the probe between two cells
// picked with the mouse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "main_window_fixture.hpp"
#include "ui/terminals_panel.hpp"

namespace karvento::test {
namespace {

TEST_F(MainWindowLogicTest, TheRowOfTerminalsPaintsLetters)
{
    Start();
    for (int k = 0; k < kLetterCount; ++k)
        EXPECT_EQ(controls[Control::TerminalChoice].item_colours.at(static_cast<std::size_t>(k)), colours.material(LetterTerminal(k)));
    EXPECT_EQ(controls[Control::TerminalChoice].item, -1);

    Drag(Material::TerminalC, 2, 3, 3, 3);
    EXPECT_EQ(a.quad[2][3], Material::TerminalC);
    EXPECT_EQ(a.quad[3][3], Material::TerminalC);
    EXPECT_EQ(CellColour(2, 3), colours.material(Material::TerminalC));
    EXPECT_EQ(controls[Control::TerminalChoice].item, 2);
    for (Control button : {Control::PlusButton, Control::MinusButton, Control::InsulatorButton}) EXPECT_FALSE(controls[button].checked);
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: Rechteck: Anschluss C (Strg+Z)");

    // A material button ends the terminal's choice; the history takes the letters back.
    Select(Material::Plus);
    EXPECT_EQ(controls[Control::TerminalChoice].item, -1);
    EXPECT_TRUE(controls[Control::PlusButton].checked);
    window.OnUndoClicked();
    EXPECT_EQ(a.quad[2][3], Material::Iso);

    // The dark scheme recolours the row.
    Choose(Control::BackgroundChoice, 1);
    window.OnBackgroundChosen();
    EXPECT_EQ(controls[Control::TerminalChoice].item_colours.at(5), SetColours(false).material(Material::TerminalF));
}

TEST_F(MainWindowLogicTest, TheRowOfTerminalsFindsRoomInEveryWindow)
{
    Start();
    EXPECT_EQ(controls[Control::TerminalChoice].left, 1920 - 255);
    // Below the first tool row, the status line and the second tool row.
    EXPECT_EQ(controls[Control::TerminalChoice].top, 696 + 28 + 4 + 18 + 4 + 28 + 4);
    EXPECT_EQ(controls[Control::TerminalChoice].width, 220);
    EXPECT_GE(controls[Control::ReadoutLabel].top, controls[Control::TerminalChoice].top + controls[Control::TerminalChoice].height);

    FakeControls low_controls;
    ScriptedDialogs low_dialogs;
    MainWindowLogic low{low_controls, low_dialogs};
    low.OnCreate({1366, 768, 4, 28, 4, 4});   // client area 1358 × 704: upright in the strip, below the tools
    const FakeControl& row = low_controls[Control::TerminalChoice];
    EXPECT_EQ(row.left, 1366 - 31);
    EXPECT_GT(row.top, low_controls[Control::AnalysisButton].top + low_controls[Control::AnalysisButton].height);
    EXPECT_GT(row.top, low_controls[Control::PasteButton].top + low_controls[Control::PasteButton].height);
    EXPECT_LE(row.top + row.height, 704);
    EXPECT_GT(row.height, row.width);
}

TEST_F(MainWindowLogicTest, AFloatingTerminalIsAConductorAndTouchingOnesAreRefused)
{
    Start();
    DrawStrip();   // 4 long, 3 high: 4/3 ohm
    window.OnCalculateClicked();
    const Extended without = sol.r_total;
    // A terminal across the strip shorts one column of it: 3/3 ohm.
    Drag(Material::TerminalA, kStripFirstColumn + 1, kStripFirstRow, kStripFirstColumn + 1, kStripFirstRow + kStripHeight - 1);
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    EXPECT_NEAR(static_cast<double>(sol.r_total), 1.0, 1e-6);
    EXPECT_LT(sol.r_total, without);

    // Touching the positive electrode: refused with both names.
    Drag(Material::TerminalA, kStripFirstColumn, kStripFirstRow, kStripFirstColumn, kStripFirstRow);
    dialogs.messages.clear();
    window.OnCalculateClicked();
    EXPECT_FALSE(sol.result_valid);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.starts_with("Die Anschlüsse + und A berühren sich")) << dialogs.messages[0].text;
}

TEST_F(MainWindowLogicTest, TheTerminalsPanelTabulatesEveryPair)
{
    Start();
    DrawStrip();
    // Tap A across the strip after one column: R(+, A) = 1/3, R(A, -) = 2/3 ohm.
    Drag(Material::TerminalA, kStripFirstColumn + 1, kStripFirstRow, kStripFirstColumn + 1, kStripFirstRow + kStripHeight - 1);
    TerminalsPanel panel = ComputeTerminalsPanel(a, g);
    ASSERT_TRUE(panel.problem.empty()) << panel.problem;
    EXPECT_EQ(panel.names(), (std::vector<std::string>{"+", "-", "A"}));
    const auto table = panel.PairTable();
    EXPECT_EQ(table[0][0], "");
    EXPECT_EQ(table[0][2], "0,333333 Ω");
    EXPECT_EQ(table[2][1], "0,666667 Ω");
    EXPECT_EQ(table[0][1], "1 Ω");
    EXPECT_EQ(panel.FourPointText(0, 1, 2, 1), "R(+, -; A, -) = (VA − V-) / I = 0,666667 Ω");
    EXPECT_EQ(panel.FourPointText(0, 0, 2, 1), "Der Strom muss über zwei verschiedene Anschlüsse fließen.");

    // The pastes scale every value; a split terminal is named.
    SetSheetResistances(a, 4700, 47000);
    EXPECT_EQ(ComputeTerminalsPanel(a, g).PairTable()[0][2], "1,56667 kΩ");
    a.quad[1][1] = Material::TerminalA;
    panel = ComputeTerminalsPanel(a, g);
    EXPECT_EQ(panel.problem, "Der Anschluss A besteht aus mehreren getrennten Gebieten.");
    EXPECT_TRUE(panel.PairTable().empty());
}

// The probe: two cells picked with the mouse, as the analysis window's
// button starts it; each step's text is what the window shows.
TEST_F(MainWindowLogicTest, TheProbeMeasuresBetweenTwoPickedCells)
{
    Start();
    DrawStrip();
    std::vector<std::string> shown;
    const auto pick_two = [&](std::pair<int, int> p, std::pair<int, int> q) {
        shown.clear();
        BeginProbe(window, [&](const std::string& text) { shown.push_back(text); });
        EXPECT_EQ(shown, std::vector<std::string>{"Bitte die erste Zelle im Hauptfenster anklicken."});
        for (const auto& cell : {p, q}) {
            EXPECT_TRUE(window.picking());
            window.OnMousePress(CellCentreX(cell.first), CellCentreY(cell.second));
            window.OnMouseRelease(CellCentreX(cell.first), CellCentreY(cell.second));
        }
        EXPECT_FALSE(window.picking());
        EXPECT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown.at(1), "Erste Zelle: (" + std::to_string(p.first) + ", " + std::to_string(p.second) +
                                   "). Bitte die zweite Zelle anklicken.");
        return shown.back();
    };
    const Arrangement before = a;
    // On the two electrodes: the strip's R, and no word of a contact's size.
    const std::string electrodes = pick_two({kStripFirstColumn - 1, kStripFirstRow}, {kStripFirstColumn + kStripLength, kStripFirstRow + 2});
    EXPECT_TRUE(electrodes.starts_with("R zwischen (4, 10) und (9, 12) = 1,33333 Ω\n")) << electrodes;
    EXPECT_NE(electrodes.find("gehört zum Anschluss +"), std::string::npos);
    EXPECT_EQ(electrodes.find("Größe"), std::string::npos);
    // From the electrode to a cell of film: the caution names the contact's size.
    const std::string cell = pick_two({kStripFirstColumn - 1, kStripFirstRow}, {kStripFirstColumn + 2, kStripFirstRow + 1});
    EXPECT_NE(cell.find("hängt von seiner Größe ab"), std::string::npos) << cell;
    EXPECT_NE(cell.find("(100 µm im Quadrat)"), std::string::npos) << cell;
    // Insulator has no current.
    EXPECT_EQ(pick_two({1, 1}, {kStripFirstColumn, kStripFirstRow}), "Die Zelle (1, 1) ist Isolator: dort fließt kein Strom.");
    EXPECT_TRUE(a == before);   // picking paints nothing
}

}  // namespace
}  // namespace karvento::test
