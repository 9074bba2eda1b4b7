// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing workspace: pastes and cell size, finer and coarser grids,
// typed rectangles, the selection with its clipboard, Esc, the right
// button, results that follow the document, and a file changed on disk;
// driven through fake controls and scripted dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "main_window_fixture.hpp"
#include "model/arrangement_file.hpp"

namespace karvento::test {
namespace {

namespace fs = std::filesystem;

class WorkspaceTest : public MainWindowLogicTest {
protected:
    std::size_t Steps() const { return static_cast<std::size_t>(window.history().count()); }
    void Move(int column, int row) { window.OnMouseMove(CellCentreX(column), CellCentreY(row), false); }
    void Select(int c0, int r0, int c1, int r1)
    {
        window.OnMousePress(CellCentreX(c0), CellCentreY(r0), MouseButton::Left, true);
        window.OnMouseRelease(CellCentreX(c1), CellCentreY(r1));
    }
    Arrangement Copy() const { return a; }
};

// ---------------------------------------------------------------- pastes and cell size

TEST_F(WorkspaceTest, PastesAreTypedWithPrefixesAndScaleTheResistance)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    EXPECT_EQ(window.status_text().substr(0, 14), "R = 1,33333333");
    controls.Type(Control::Sheet1List, "100");
    window.OnSheet1Chosen();
    EXPECT_EQ(a.sheet1, 100.0L);
    EXPECT_TRUE(window.status_text().empty());   // the result went with the change
    controls.Type(Control::Sheet2List, "4,7 k");
    window.OnSheet2Chosen();
    EXPECT_EQ(a.sheet2, 4700.0L);
    EXPECT_EQ(a.edge_conductance[4], 0.5L / 47.0L);
    EXPECT_EQ(controls[Control::Sheet2List].text, "4,7 kΩ");
    window.OnCalculateClicked();
    // The strip is of material 1: 4/3 squares of 100 ohm.
    EXPECT_EQ(window.status_text().substr(0, 14), "R = 133,333333");
    window.OnResistanceClicked();
    EXPECT_NE(dialogs.messages.back().text.find(" 133.333 Ohm"), std::string::npos)
        << dialogs.messages.back().text;

    // Each change is a step of the history.
    window.OnUndoClicked();
    EXPECT_EQ(a.sheet2, 10.0L);
    EXPECT_EQ(controls[Control::Sheet2List].item, 8);
    window.OnUndoClicked();
    EXPECT_EQ(a.sheet1, 1.0L);
    EXPECT_EQ(controls[Control::Sheet1List].item, 0);
}

TEST_F(WorkspaceTest, PastesThatCannotBeUsedAreRefusedAndTheListShowsTheValue)
{
    Start();
    const Arrangement before = Copy();
    const struct {
        Control list;
        const char* text;
        const char* message;
    } cases[] = {
        {Control::Sheet2List, "abc", "Bitte einen Flächenwiderstand in Ohm je Quadrat eingeben, z. B. 100, 4k7, 10k oder 2,5M."},
        {Control::Sheet1List, "20M", "R_Fläche 2 muss zwischen dem 1e-6-Fachen und dem 1e6-Fachen von R_Fläche 1 liegen."},
        {Control::Sheet2List, "2T", "Ein Flächenwiderstand muss zwischen 1 µΩ und 1 TΩ je Quadrat liegen."},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        controls.Type(c.list, c.text);
        c.list == Control::Sheet1List ? window.OnSheet1Chosen() : window.OnSheet2Chosen();
        ExpectOneMessage(MessageKind::Warning, MessageButtons::Ok, c.message);
        EXPECT_EQ(a, before) << c.text;
        EXPECT_EQ(controls.Text(c.list), c.list == Control::Sheet1List ? "1 Ω" : "10 Ohm");
    }
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(WorkspaceTest, TheCellSizeIsAStepThatKeepsTheResult)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    const std::size_t steps = Steps();
    dialogs.file_names.push_back("12,5");
    window.OnCellSizeClicked();
    EXPECT_EQ(dialogs.asked_values.back(), "100");
    EXPECT_EQ(a.pitch_um, 12.5L);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_TRUE(sol.result_valid);
    EXPECT_EQ(window.SetCellSize("0"), "Bitte die Seite einer Zelle in µm eingeben, von 0,001 bis 1000000.");
    EXPECT_EQ(a.pitch_um, 12.5L);
    window.OnUndoClicked();
    EXPECT_EQ(a.pitch_um, 100.0L);
}

// The scale bar sits under the grid's lower right corner, outside the cells.
TEST_F(WorkspaceTest, TheScaleBarShowsARoundLength)
{
    Start();
    const auto bar = window.scale_bar();
    ASSERT_TRUE(bar);
    // 100 µm per 40 pixels: the first round length of at least 60 pixels is 200 µm.
    EXPECT_EQ(bar->label, "200 µm");
    EXPECT_EQ(bar->pixels, 80);
    EXPECT_EQ(bar->caption, "Zelle 100 µm");
    EXPECT_EQ(bar->left + bar->pixels, g.grid_right);
    EXPECT_GT(bar->baseline - bar->text_height, g.grid_bottom);
    EXPECT_LT(bar->baseline, g.area_bottom);
}

// ---------------------------------------------------------------- finer and coarser grids

// A refined strip is the same strip of twice as many cells of half the
// size: R stays L/H = 4/3 (the insulator and electrodes aside), the raster
// halves, and coarsening brings back every cell.
TEST_F(WorkspaceTest, RefiningKeepsTheDrawingAndTheResistance)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    const Extended coarse_r = sol.r_total;
    const Arrangement before = Copy();
    window.OnRefineClicked();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(a.raster, 20);
    EXPECT_EQ(g.raster, 20);
    EXPECT_EQ(a.pitch_um, 50.0L);
    EXPECT_EQ(controls[Control::RasterList].item, 1);
    for (int i = 0; i < kMaxNx; ++i)
        for (int j = 0; j < kMaxNy; ++j) ASSERT_EQ(a.quad[i][j], before.quad[i / 2][j / 2]) << i << "," << j;
    EXPECT_FALSE(sol.result_valid);
    window.OnCalculateClicked();
    EXPECT_NEAR(static_cast<double>(sol.r_total / coarse_r), 1.0, 1e-8);
    EXPECT_NEAR(static_cast<double>(sol.r_total), 4.0 / 3.0, 1e-7);

    window.OnCoarsenClicked();
    EXPECT_EQ(a, before);
    window.OnUndoClicked();
    window.OnUndoClicked();
    EXPECT_EQ(a, before);
    EXPECT_EQ(g.raster, 40);
}

TEST_F(WorkspaceTest, AtTheFinestRasterTheGridGrowsAndBeyondTheWindowNothingChanges)
{
    Start();
    Choose(Control::RasterList, 0);
    dialogs.answers = {Answer::Yes};
    window.OnRasterChosen();   // raster 16
    dialogs.messages.clear();
    DrawStrip();
    window.OnRefineClicked();
    EXPECT_EQ(a.raster, 16);   // it cannot halve: the drawing doubles on the screen
    EXPECT_EQ(a.quad[2 * kStripFirstColumn][2 * kStripFirstRow], Material::Wid1);

    // 2 × 51 columns are more than the 101 the grid holds.
    window.OnMinusClicked();
    window.OnMousePress(CellCentreX(50), CellCentreY(0));
    window.OnMouseRelease(CellCentreX(50), CellCentreY(0));
    const Arrangement before = Copy();
    const std::size_t steps = Steps();
    window.OnRefineClicked();
    ExpectOneMessage(MessageKind::Warning, MessageButtons::Ok,
                     "Die verfeinerte Anordnung bräuchte 102 × 52 Zellen; auf das Raster passen höchstens 101 × 62 "
                     "Zellen.");
    EXPECT_EQ(a, before);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(WorkspaceTest, CoarseningRefusesToLoseCells)
{
    Start();
    DrawStrip();   // a Plus column in column 4 beside material 1 in column 5: a block of two materials
    const Arrangement before = Copy();
    const std::size_t steps = Steps();
    window.OnCoarsenClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("Die Zellen (4, 10) bis (5, 11) haben nicht alle dasselbe Material"),
              std::string::npos)
        << dialogs.messages[0].text;
    EXPECT_EQ(a, before);
    EXPECT_EQ(Steps(), steps);
}

// ---------------------------------------------------------------- typed rectangles

TEST_F(WorkspaceTest, ARectangleAtATypedPlaceInCellsOrMicrometres)
{
    Start();
    dialogs.rectangles = {RectangleInput{Material::Wid2, false, 2, 3, 4, 2},
                          RectangleInput{Material::Plus, true, 250, 0, 300, 100},
                          RectangleInput{Material::Wid1, false, 38, 0, 5, 1}};
    window.OnRectangleClicked();
    EXPECT_TRUE(QuadEquals(Material::Wid2, 2, 3, 5, 4));
    // 250 µm from the left edge is 2.5 cells of 100 µm: the nearest whole cell, 3.
    window.OnRectangleClicked();
    EXPECT_EQ(a.quad[3][0], Material::Plus);
    EXPECT_EQ(a.quad[5][0], Material::Plus);
    EXPECT_EQ(a.quad[6][0], Material::Iso);
    EXPECT_EQ(a.quad[2][0], Material::Iso);
    EXPECT_TRUE(e.has_plus);
    EXPECT_EQ(Steps(), 2u);
    // Beyond the grid's 40 columns: refused, nothing painted.
    window.OnRectangleClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(Steps(), 2u);
    window.OnUndoClicked();
    EXPECT_TRUE(QuadEquals(Material::Wid2, 2, 3, 5, 4));
}

// ---------------------------------------------------------------- the selection

TEST_F(WorkspaceTest, CopyPasteMoveCutAndDeleteAreStepsOfTheHistory)
{
    Start();
    Drag(Material::Wid1, 2, 2, 3, 3);
    Select(2, 2, 3, 3);
    ASSERT_TRUE(window.selection());
    EXPECT_EQ(*window.selection(), (CellRect{2, 2, 3, 3}));
    EXPECT_TRUE(QuadEquals(Material::Wid1, 2, 2, 3, 3));   // selecting paints nothing
    window.OnCopyClicked();
    ASSERT_TRUE(window.clipboard());

    // Pasted at the cell under the mouse; the pasted cells are the selection.
    Move(10, 10);
    window.OnPasteClicked();
    EXPECT_EQ(a.quad[10][10], Material::Wid1);
    EXPECT_EQ(a.quad[11][11], Material::Wid1);
    EXPECT_EQ(*window.selection(), (CellRect{10, 10, 11, 11}));
    const std::size_t after_paste = Steps();

    // Dragged from inside the selection: moved by (2, 1), the old place insulator.
    window.OnMousePress(CellCentreX(10), CellCentreY(10));
    window.OnMouseMove(CellCentreX(12), CellCentreY(11), true);
    EXPECT_TRUE(window.drag_outline());
    window.OnMouseRelease(CellCentreX(12), CellCentreY(11));
    EXPECT_EQ(a.quad[10][10], Material::Iso);
    EXPECT_EQ(a.quad[12][11], Material::Wid1);
    EXPECT_EQ(a.quad[13][12], Material::Wid1);
    EXPECT_EQ(*window.selection(), (CellRect{12, 11, 13, 12}));
    EXPECT_EQ(Steps(), after_paste + 1);
    window.OnUndoClicked();
    EXPECT_EQ(a.quad[10][10], Material::Wid1);
    EXPECT_EQ(a.quad[12][11], Material::Iso);
    window.OnRedoClicked();

    window.OnDeleteClicked();
    EXPECT_EQ(a.quad[12][11], Material::Iso);
    EXPECT_TRUE(QuadEquals(Material::Wid1, 2, 2, 3, 3));
    window.OnUndoClicked();
    EXPECT_EQ(a.quad[12][11], Material::Wid1);

    // Cut: copied and cleared in one step; pasted at a place kept on the grid.
    window.OnCutClicked();
    EXPECT_EQ(a.quad[12][11], Material::Iso);
    window.OnMouseMove(g.grid_right + 20, 5, false);   // the mouse off the grid: where the selection is
    window.OnPasteClicked();
    EXPECT_EQ(a.quad[12][11], Material::Wid1);
    window.OnUndoClicked();
    window.OnUndoClicked();
    EXPECT_EQ(a.quad[12][11], Material::Wid1);   // before the cut
}

TEST_F(WorkspaceTest, WithoutASelectionCtrlCCopiesTheResistance)
{
    Start();
    DrawStrip();
    window.OnCopyClicked();
    EXPECT_EQ(dialogs.clipboard, "");
    window.OnCalculateClicked();
    window.OnCopyClicked();
    EXPECT_EQ(dialogs.clipboard, window.status_text());
    EXPECT_EQ(controls[Control::StatusLine].caption, window.status_text());
}

// ---------------------------------------------------------------- the mouse and Esc

TEST_F(WorkspaceTest, EscEndsADragTheSelectionAndTheChoiceOfACut)
{
    Start();
    window.OnResistor1Clicked();
    window.OnMousePress(CellCentreX(3), CellCentreY(3));
    window.OnMouseMove(CellCentreX(6), CellCentreY(5), true);
    window.OnEscape();
    EXPECT_FALSE(window.drag_outline());
    window.OnMouseRelease(CellCentreX(6), CellCentreY(5));
    EXPECT_TRUE(QuadEquals(Material::Iso, 0, 0, -1, -1));
    EXPECT_EQ(Steps(), 0u);

    Select(1, 1, 2, 2);
    window.OnEscape();
    EXPECT_FALSE(window.selection());

    bool ended = false;
    window.BeginCutPick([](int, int, std::optional<Direction>) { FAIL() << "no cut was picked"; }, [&] { ended = true; });
    EXPECT_EQ(controls.cursor, AreaCursor::Pick);
    EXPECT_NE(controls[Control::ReadoutLabel].caption.find("Schnitt wählen"), std::string::npos);
    window.OnEscape();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(window.picking());
    EXPECT_EQ(controls.cursor, AreaCursor::Normal);
    // The next drag paints again.
    Drag(Material::Wid1, 1, 1, 1, 1);
    EXPECT_EQ(a.quad[1][1], Material::Wid1);
}

TEST_F(WorkspaceTest, TheRightButtonErasesAndTheReadOutFollowsTheRelease)
{
    Start();
    Drag(Material::Wid1, 2, 2, 6, 4);
    window.OnMousePress(CellCentreX(3), CellCentreY(3), MouseButton::Right);
    window.OnMouseRelease(CellCentreX(4), CellCentreY(3));
    EXPECT_EQ(a.quad[3][3], Material::Iso);
    EXPECT_EQ(a.quad[4][3], Material::Iso);
    EXPECT_EQ(a.quad[5][3], Material::Wid1);
    EXPECT_EQ(e.current_material, Material::Wid1);
    EXPECT_EQ(controls[Control::ReadoutLabel].caption.substr(0, 22), "Zelle (4, 3): Isolator");
    // The outline of a drag gives its size on the substrate.
    window.OnMousePress(CellCentreX(0), CellCentreY(0));
    window.OnMouseMove(CellCentreX(23), CellCentreY(5), true);
    EXPECT_EQ(controls[Control::ReadoutLabel].caption, "Rechteck 24 × 6 Zellen:\n2,40 mm × 0,60 mm = 4 Quadrate");
}

// ---------------------------------------------------------------- results follow the document

TEST_F(WorkspaceTest, EveryChangeOfTheDocumentIsANewRevision)
{
    Start();
    std::uint64_t revision = window.revision();
    int told = dialogs.document_changes;
    const auto changed = [&](const char* what) {
        EXPECT_GT(window.revision(), revision) << what;
        EXPECT_GT(dialogs.document_changes, told) << what;
        revision = window.revision();
        told = dialogs.document_changes;
    };
    DrawStrip();
    changed("paint");
    window.OnCalculateClicked();
    EXPECT_EQ(window.revision(), revision);   // a calculation changes nothing
    window.OnUndoClicked();
    changed("undo");
    window.OnRedoClicked();
    changed("redo");
    window.OnRefineClicked();
    changed("refine");
    Choose(Control::RasterList, 11);
    dialogs.answers = {Answer::Yes};
    window.OnRasterChosen();
    changed("raster");
}

// ---------------------------------------------------------------- a file changed on disk

TEST_F(WorkspaceTest, AFileChangedByAnotherProgramIsNotOverwrittenUnasked)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "karvento-disk";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "a.kvt").string();
    Start();
    DrawStrip();
    dialogs.file_names.push_back(path);
    window.OnSaveClicked();
    const auto rewrite = [&](const char* text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    };

    // No unsaved changes: reloading is offered.
    rewrite("+1-\n");
    dialogs.answers = {Answer::Yes};
    window.OnMouseMove(0, 0, false);
    window.FileChangedOnDisk();
    EXPECT_EQ(dialogs.messages.back().text, "Die Datei „a.kvt“ wurde von einem anderen Programm geändert.\r\rNeu laden?");
    EXPECT_EQ(a.quad[1][0], Material::Wid1);
    EXPECT_FALSE(window.modified());

    // With changes: a note now, the question when saving.
    Drag(Material::Wid2, 5, 5, 5, 5);
    rewrite("+2-\n");
    window.FileChangedOnDisk();
    EXPECT_EQ(dialogs.messages.back().buttons, MessageButtons::Ok);
    dialogs.answers = {Answer::No};
    window.OnSaveClicked();
    EXPECT_NE(dialogs.messages.back().text.find("Trotzdem überschreiben?"), std::string::npos);
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "+2-");   // not overwritten
    EXPECT_TRUE(window.modified());
    dialogs.answers = {Answer::Yes};
    window.OnSaveClicked();
    EXPECT_FALSE(window.modified());
    EXPECT_EQ(ReadArrangementFile(path).at(5, 5), Material::Wid2);
    fs::remove_all(folder);
}

TEST_F(WorkspaceTest, AFileDeletedOrMovedAwayIsReportedAsSuchAndSavedAnewUnasked)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "karvento-gone";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "a.kvt").string();
    Start();
    DrawStrip();
    dialogs.file_names.push_back(path);
    window.OnSaveClicked();
    Drag(Material::Wid2, 5, 5, 5, 5);
    fs::rename(path, folder / "b.kvt");   // moved away, with changes unsaved

    const std::size_t shown = dialogs.messages.size();
    window.FileChangedOnDisk();
    ASSERT_EQ(dialogs.messages.size(), shown + 1);
    EXPECT_EQ(dialogs.messages.back().buttons, MessageButtons::Ok);
    EXPECT_EQ(dialogs.messages.back().text,
              "Die Datei „a.kvt“ wurde gelöscht oder verschoben.\r\rDie Anordnung im Fenster bleibt erhalten; beim "
              "Speichern wird die Datei neu geschrieben.");
    EXPECT_TRUE(window.modified());
    EXPECT_EQ(a.quad[5][5], Material::Wid2);   // nothing lost
    // Saving writes it where it was, without the question for a changed file.
    window.OnSaveClicked();
    EXPECT_EQ(dialogs.messages.size(), shown + 1);
    EXPECT_FALSE(window.modified());
    EXPECT_EQ(ReadArrangementFile(path).at(5, 5), Material::Wid2);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace karvento::test
