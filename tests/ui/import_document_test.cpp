// SPDX-License-Identifier: GPL-3.0-or-later
// An imported arrangement becomes the main window's document as one step
// of its history.
#include "main_window_fixture.hpp"

namespace karvento::test {
namespace {

using ImportDocumentTest = MainWindowLogicTest;

// A strip of material 2 between the electrodes, 30 × 4 cells at raster 24,
// cells of 12.5 µm and other pastes than the window's.
Arrangement Imported()
{
    Arrangement a;
    a.raster = 24;
    a.pitch_um = 12.5L;
    SetSheetResistances(a, 2, 20);
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 4; ++j) a.quad[i][j] = i == 0 ? Material::Plus : i == 29 ? Material::Minus : Material::Wid2;
    return a;
}

TEST_F(ImportDocumentTest, IsOneStepOfTheHistoryThatUndoTakesBackWhole)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    const Arrangement before = a;
    const int steps = window.history().count();

    window.ImportArrangement(Imported(), "strip.dxf");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(a, Imported());
    EXPECT_EQ(window.history().count(), steps + 1);
    EXPECT_EQ(g.raster, 24);
    EXPECT_EQ(controls[Control::RasterList].item, (24 - 16) / 4);
    EXPECT_FALSE(sol.result_valid);
    EXPECT_FALSE(controls[Control::ResistanceButton].enabled);
    EXPECT_TRUE(controls[Control::CalculateButton].enabled);
    EXPECT_EQ(CellColour(0, 0), kPlusLight);
    EXPECT_EQ(CellColour(10, 3), kWid2Light);
    EXPECT_EQ(CellColour(10, 4), kWhite);
    EXPECT_TRUE(window.modified());
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: Import „strip.dxf“ (Strg+Z)");

    // The imported arrangement calculates: 28 squares of material 2 over 4
    // rows at 10 times the network's material 1 (the electrodes and the
    // insulator conduct a little).
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    EXPECT_NEAR(static_cast<double>(sol.r_total), 28.0 / 4 * 10, 70 * 1e-6);

    window.OnUndoClicked();
    EXPECT_EQ(a, before);
    EXPECT_EQ(g.raster, 40);
    EXPECT_EQ(controls[Control::RasterList].item, (40 - 16) / 4);
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), kWid1Light);
    EXPECT_TRUE(controls[Control::CalculateButton].enabled);
    window.OnRedoClicked();
    EXPECT_EQ(a, Imported());
}

TEST_F(ImportDocumentTest, AnArrangementBeyondTheWindowIsRefusedAndChangesNothing)
{
    Start();
    DrawStrip();
    const Arrangement before = a;
    const int steps = window.history().count();
    Arrangement wide = Imported();
    wide.raster = 60;   // 30 columns do not fit at 60 pixels a cell
    window.ImportArrangement(wide, "wide.dxf");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(a, before);
    EXPECT_EQ(window.history().count(), steps);
}

}  // namespace
}  // namespace karvento::test
