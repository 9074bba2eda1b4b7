// SPDX-License-Identifier: GPL-3.0-or-later
// The user's work in the desktop program: files, unsaved changes, the
// history of edits, the picture export, the point read-out and the painting
// feedback, driven through fake controls and scripted dialogs.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "drawing/render.hpp"
#include "main_window_fixture.hpp"
#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"
#include "ui/main_window_layout.hpp"

namespace karvento::test {
namespace {

namespace fs = std::filesystem;

// Every window caption starts with this text. The tests append "   –   " and the file name
// ("Unbenannt" before the first save), plus " *" while there are unsaved changes.
constexpr const char* kTitle = "PROGRAMM    K A R V E N T O          VERSION 02.01   STAND 06.09.2015";

// Gives each test an empty folder of its own, named after the test, under GoogleTest's temporary
// directory. Saving, opening and exporting then work on real files without meeting another test's
// files.
class DocumentTest : public MainWindowLogicTest {
protected:
    void SetUp() override
    {
        folder = fs::path(::testing::TempDir()) /
                 ("karvento-doc-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that stopped early may have left files behind, so the folder is emptied before use
        // as well as after.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Reads in binary mode so the bytes can be compared exactly with FormatArrangementFile, line
    // endings included.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the window reads it.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    // Saves with Ctrl+S into a new file, through the dialog.
    void SaveAs(const std::string& path)
    {
        // The queued name is what the next file dialog returns. OnSaveClicked asks for a name only
        // while the document has no file path yet.
        dialogs.file_names.push_back(path);
        window.OnSaveClicked();
    }

    fs::path folder;
};

// ---------------------------------------------------------------- saving

TEST_F(DocumentTest, SavingWritesTheVisibleGridThatTheCommandLineCalculatesToTheSameBits)
{
    Start();
    DrawStrip();
    Choose(Control::Sheet2List, 2);   // 0.25 ohm
    window.OnSheet2Chosen();
    Drag(Material::Wid2, 2, 2, 3, 3);
    // Painting marks the unnamed document as modified with the trailing " *".
    EXPECT_EQ(controls.window_caption, std::string(kTitle) + "   –   Unbenannt *");

    const std::string path = Path("strip.kvt");
    SaveAs(path);
    EXPECT_EQ(dialogs.suggestions.back(), "Anordnung.kvt");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(window.modified());
    EXPECT_EQ(controls.window_caption, std::string(kTitle) + "   –   strip.kvt");
    // The saved file holds exactly what FormatArrangementFile makes of the painted cells and the
    // current grid size.
    EXPECT_EQ(Read(path), FormatArrangementFile(a, g.nx, g.ny));

    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    // What karvento-solve does with the file: the same network, the same bits.
    const ArrangementFile file = ReadArrangementFile(path);
    EXPECT_EQ(file.columns, g.nx);
    EXPECT_EQ(file.rows, g.ny);
    Arrangement from_file = ToArrangement(file);
    Solution solved;
    CalcWorkspace work;
    ASSERT_EQ(Calculate(from_file, GeometryForGrid(file.columns, file.rows, file.raster), solved, work),
              CalcOutcome::Success);
    // Exact equality of the long double totals: the round trip through the file must lose nothing
    // the calculation uses.
    EXPECT_EQ(solved.r_total, sol.r_total);

    // Ctrl+S again writes to the same file without asking.
    Drag(Material::Wid1, 2, 2, 2, 2);
    window.OnSaveClicked();
    // Still one dialog: the second save went to the known path without asking.
    EXPECT_EQ(dialogs.file_dialogs.size(), 1u);
    EXPECT_EQ(Read(path), FormatArrangementFile(a, g.nx, g.ny));
}

TEST_F(DocumentTest, AFailedSaveSaysWhyKeepsTheOldFileAndStaysModified)
{
    Start();
    DrawStrip();
    const std::string path = Path("keep.kvt");
    SaveAs(path);
    const std::string before = Read(path);

    Drag(Material::Wid2, 1, 1, 1, 1);
    // Writing fails because the folder is missing. The error text that follows the two \r in the
    // message comes from the system.
    const std::string elsewhere = Path("gone/other.kvt");   // a folder that does not exist
    dialogs.file_names.push_back(elsewhere);
    window.OnSaveAsClicked();
    ExpectOneMessage(MessageKind::Error, MessageButtons::Ok,
                     "Die Anordnung konnte nicht in „" + elsewhere +
                         "“ gespeichert werden:\r\rNo such file or directory");
    EXPECT_TRUE(window.modified());
    // A failed Save As keeps the earlier path and old contents, and creates no folder on the way.
    EXPECT_EQ(window.file_path(), path);
    EXPECT_EQ(Read(path), before);
    EXPECT_FALSE(fs::exists(Path("gone")));
}

// ---------------------------------------------------------------- opening

TEST_F(DocumentTest, OpeningSetsEverythingAsTheUsersActionsWouldAndStartsAFreshHistory)
{
    const std::string path = Path("bent.kvt");
    // Header lines of "keyword value" come first, then one text line per cell row, using ". + - 1
    // 2" for the cells.
    Write(path, "rsheet2 0.5\nraster 20\nlines 25\n"
                "..........\n"
                ".+111.....\n"
                "....1.....\n"
                "....122-..\n");
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    // The strip was calculated but never saved, so opening first asks about it. Answering No
    // discards it.
    dialogs.answers = {Answer::No};   // do not save the strip
    dialogs.file_names.push_back(path);
    window.OnOpenClicked();

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Die Anordnung wurde geändert.\r\rÄnderungen speichern?");
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(a.raster, 20);
    EXPECT_EQ(a.line_count, 25);
    // rsheet2 0.5 is stored as 0.5 / 0.5 = 1.0 by the same rule that gives the start-up 0.05 for
    // 10 Ω.
    EXPECT_EQ(a.edge_conductance[4], 1.0L);
    // Each list shows the value read from the file: raster 20 is item 1, 0.5 Ω item 3, and 25
    // lines item 4.
    EXPECT_EQ(controls[Control::RasterList].item, 1);
    EXPECT_EQ(controls[Control::Sheet2List].item, 3);
    EXPECT_EQ(controls[Control::LineCountList].item, 4);
    // The file's bottom row is row 0, its first column column 0.
    EXPECT_EQ(a.quad[1][2], Material::Plus);
    EXPECT_EQ(a.quad[7][0], Material::Minus);
    EXPECT_EQ(a.quad[6][0], Material::Wid2);
    EXPECT_EQ(a.quad[kStripFirstColumn + 1][kStripFirstRow], Material::Iso);   // the strip is gone
    // The old result belongs to the discarded strip, so it is gone and the controls that need it
    // are off.
    EXPECT_FALSE(sol.result_valid);
    for (Control c : {Control::ResistanceButton, Control::EquipotentialsButton, Control::LineCountList}) EXPECT_FALSE(controls[c].enabled);
    EXPECT_TRUE(controls[Control::CalculateButton].enabled);
    EXPECT_EQ(CellColour(1, 2), colours.material(Material::Plus));   // the region view
    EXPECT_FALSE(window.modified());
    EXPECT_FALSE(controls[Control::UndoButton].enabled);
    EXPECT_EQ(controls.window_caption, std::string(kTitle) + "   –   bent.kvt");
    EXPECT_EQ(g.raster, 20);
    // The grid width follows from the screen width at the file's raster: (1920 - 275 - 20) / 20 =
    // 81 columns after integer division.
    EXPECT_EQ(g.nx, (1920 - 275 - 20) / 20);

    window.OnCalculateClicked();
    EXPECT_TRUE(sol.result_valid);
}

TEST_F(DocumentTest, AFileThatCannotBeReadLeavesTheArrangementAsItWas)
{
    struct Case {
        std::string name, text, message;
    };
    const Case cases[] = {
        {"bad.kvt", "+1-\n+x-\n", "Zeile 2, Spalte 2: Unbekanntes Zeichen „x“ (erlaubt: . + - 1 2 und A bis H)."},
        {"ragged.kvt", "raster 20\n+1-\n+1\n", "Zeile 3, Spalte 3: Die Zeile hat 2 Zellen, die erste 3."},
        {"", "", "Das ist ein Ordner, keine Datei."},
    };
    Start();
    DrawStrip();
    const Arrangement before = a;
    for (const Case& c : cases) {
        const std::string path = c.name.empty() ? folder.string() : Path(c.name);
        if (!c.name.empty()) Write(path, c.text);
        dialogs.messages.clear();
        dialogs.answers = {Answer::No};   // the unsaved strip is given up
        window.FileDropped(path);
        // Two messages each time: the save question answered No, then the error.
        ASSERT_EQ(dialogs.messages.size(), 2u) << c.name;
        const ShownMessage& shown = dialogs.messages.back();
        EXPECT_EQ(shown.kind, MessageKind::Error) << c.name;
        EXPECT_EQ(shown.text, "Die Datei „" + path + "“ kann nicht gelesen werden.\r\r" + c.message) << c.name;
        // Reading fails after the strip was given up, so the strip stays as it was and still
        // counts as unsaved.
        EXPECT_TRUE(a == before) << c.name;
        EXPECT_TRUE(window.modified());
    }
}

TEST_F(DocumentTest, AFileTooLargeForTheScreenIsOfferedAFinerRaster)
{
    // 40 columns of film: at raster 40 a 1920-wide window has room for 40,
    // at 44 only for 36.
    std::string rows = "raster 44\n";
    // "+", 38 "1" and "-" make 40 cells per line, three lines high.
    for (int j = 0; j < 3; ++j) rows += "+" + std::string(38, '1') + "-\n";
    const std::string path = Path("wide.kvt");
    Write(path, rows);
    Start();

    dialogs.answers = {Answer::No};
    // With No, nothing is opened: no path, raster 40, and the cells untouched.
    window.OpenFileAtStart(path);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Die Anordnung in „wide.kvt“ braucht 40 × 3 Zellen und passt beim Raster 44 nicht auf diesen "
              "Bildschirm.\r\rSoll sie mit dem Raster 40 geöffnet werden?");
    EXPECT_TRUE(window.file_path().empty());
    EXPECT_EQ(a.raster, 40);
    EXPECT_EQ(a.quad[0][0], Material::Iso);

    // With Yes, the file opens at raster 40 instead of its 44, so the document differs from the
    // file at once.
    dialogs.answers = {Answer::Yes};
    window.OpenFileAtStart(path);
    EXPECT_EQ(a.raster, 40);
    EXPECT_EQ(a.quad[0][0], Material::Plus);
    EXPECT_EQ(a.quad[39][2], Material::Minus);
    EXPECT_TRUE(window.modified());   // it differs from the file until saved

    // Wider than any raster allows on a smaller screen: refused, with the
    // window it needs.
    FakeControls small_controls;
    ScriptedDialogs small_dialogs;
    MainWindowLogic small{small_controls, small_dialogs};
    small.OnCreate({1366, 768});
    std::string wider;
    // 1 + 68 + 1 = 70 columns. On a 1366 × 768 screen this is too wide even for the finest raster,
    // so there is no question, only an error giving the window size needed.
    for (int j = 0; j < 3; ++j) wider += "+" + std::string(68, '1') + "-\n";
    Write(Path("wider.kvt"), wider);
    small.OpenFileAtStart(Path("wider.kvt"));
    ASSERT_EQ(small_dialogs.messages.size(), 1u);
    EXPECT_EQ(small_dialogs.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(small_dialogs.messages[0].text,
              "Die Anordnung in „wider.kvt“ braucht 70 × 3 Zellen und passt auch beim Raster 16 nicht auf diesen "
              "Bildschirm.\r\rSie braucht ein Fenster von mindestens 1415 × 106 Pixel.");
    EXPECT_TRUE(small.file_path().empty());
}

TEST_F(DocumentTest, InsulatorBeyondTheGridIsDroppedAndTheFileStaysUnmodified)
{
    // 45 columns at raster 40, of which only the first 10 hold anything.
    std::string text = "raster 40\n";
    // "+11-" and 41 dots make 45 columns, more than fit at raster 40. The columns that are cut off
    // hold only insulator, so the file opens without a question and still counts as saved.
    text += "+11-" + std::string(41, '.') + "\n";
    const std::string path = Path("margin.kvt");
    Write(path, text);
    Start();
    window.OpenFileAtStart(path);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(a.quad[3][0], Material::Minus);
    EXPECT_FALSE(window.modified());
}

// ---------------------------------------------------------------- unsaved changes

TEST_F(DocumentTest, UnsavedChangesAreAskedForOnEveryWayOut)
{
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        bool save_works;
        bool closes;
    };
    // Each case gets a fresh window. "Save fails" uses a path inside a folder that does not exist.
    const Case cases[] = {
        {"yes, saved", {Answer::Yes}, true, true},
        {"yes, but the save fails", {Answer::Yes}, false, false},
        {"no", {Answer::No}, true, true},
        {"cancel", {Answer::Cancel}, true, false},
    };
    for (const Case& c : cases) {
        FakeControls fake_controls;
        ScriptedDialogs fake_dialogs;
        MainWindowLogic logic{fake_controls, fake_dialogs};
        logic.OnCreate({1920, 1080});
        // A press and release on one point paints a single cell with resistor 1, so there is
        // something unsaved to ask about.
        logic.OnResistor1Clicked();
        logic.OnMousePress(100, 100);
        logic.OnMouseRelease(100, 100);
        ASSERT_TRUE(logic.modified());
        const std::string path = c.save_works ? Path("closing.kvt") : Path("missing/closing.kvt");
        fake_dialogs.answers.assign(c.answers.begin(), c.answers.end());
        fake_dialogs.file_names.push_back(path);
        EXPECT_EQ(logic.OnCloseQuery(), c.closes) << c.name;
        EXPECT_EQ(fake_dialogs.messages.front().text, "Die Anordnung wurde geändert.\r\rÄnderungen speichern?");
        // The file appears only when the answer was Yes and the folder exists.
        EXPECT_EQ(fs::exists(path), c.answers[0] == Answer::Yes && c.save_works) << c.name;

        // The exit button asks the same and closes the window only then.
        fake_dialogs.messages.clear();
        fake_dialogs.answers.assign(c.answers.begin(), c.answers.end());
        fake_dialogs.file_names.push_back(path);
        // A successful save left nothing unsaved, so no question is asked. After No, Cancel or a
        // failed save the question comes again, and the close request is made only when the answer
        // lets the window close.
        logic.OnQuitClicked();
        const bool asked = !fake_dialogs.messages.empty();
        EXPECT_EQ(fake_dialogs.close_requests, c.closes ? 1 : 0) << c.name;
        EXPECT_EQ(asked, !(c.closes && c.answers[0] == Answer::Yes)) << c.name;   // saved: nothing to ask
        fs::remove(path);
    }

    // Opening another file, cancelled: no file dialog, nothing changes.
    Start();
    DrawStrip();
    dialogs.answers = {Answer::Cancel};
    window.OnOpenClicked();
    // Cancel stops before the file dialog, so the arrangement and its unsaved state stay.
    EXPECT_TRUE(dialogs.file_dialogs.empty());
    EXPECT_TRUE(window.modified());
    EXPECT_EQ(a.quad[kStripFirstColumn][kStripFirstRow], Material::Wid1);
}

TEST_F(DocumentTest, TheLineCountBelongsToTheFileButIsNoStepOfTheHistory)
{
    Start();
    DrawStrip();
    SaveAs(Path("lines.kvt"));
    // Item 4 is 25 lines, as the saved file shows below. The undo tooltip still names the strip's
    // last rectangle, and redo stays off: no history step was added.
    Choose(Control::LineCountList, 4);
    window.OnLineCountChosen();
    EXPECT_TRUE(window.modified());
    EXPECT_FALSE(controls[Control::RedoButton].enabled);
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: Rechteck: negative Elektrode (Strg+Z)");
    window.OnSaveClicked();
    EXPECT_NE(Read(Path("lines.kvt")).find("lines 25\n"), std::string::npos);
    EXPECT_FALSE(window.modified());
}

// ---------------------------------------------------------------- history

TEST_F(DocumentTest, UndoAndRedoOfRectanglesBehaveLikeEdits)
{
    Start();
    EXPECT_FALSE(controls[Control::UndoButton].enabled);
    EXPECT_FALSE(controls[Control::RedoButton].enabled);
    DrawStrip();
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);
    const Arrangement strip = a;

    // A 2 × 2 rectangle of resistor 2 over the strip's first cells adds one step and makes the
    // result outdated.
    Drag(Material::Wid2, kStripFirstColumn, kStripFirstRow, kStripFirstColumn + 1, kStripFirstRow + 1);
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: Rechteck: Widerstand 2 (Strg+Z)");
    window.OnCalculateClicked();
    ASSERT_TRUE(sol.result_valid);

    // Undo restores the cells, drops the result and turns off the controls that show it, just as a
    // new edit would.
    window.OnUndoClicked();
    EXPECT_TRUE(a == strip);
    EXPECT_FALSE(sol.result_valid);
    for (Control c : {Control::ResistanceButton, Control::EquipotentialsButton, Control::LineCountList}) EXPECT_FALSE(controls[c].enabled);
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), colours.material(Material::Wid1));
    EXPECT_TRUE(controls[Control::RedoButton].enabled);
    EXPECT_EQ(controls[Control::RedoButton].tooltip, "Wiederholen: Rechteck: Widerstand 2 (Strg+Y)");

    window.OnRedoClicked();
    EXPECT_EQ(a.quad[kStripFirstColumn][kStripFirstRow], Material::Wid2);
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), colours.material(Material::Wid2));

    // Back to where the file was saved: no longer modified.
    for (int k = 0; k < 4; ++k) window.OnUndoClicked();
    EXPECT_TRUE(a == Arrangement{});
    EXPECT_FALSE(window.modified());
    EXPECT_FALSE(controls[Control::UndoButton].enabled);
    EXPECT_TRUE(controls[Control::CalculateButton].enabled);   // the flags stay, as after painting over
    // With the history empty, undo does nothing and shows no message.
    window.OnUndoClicked();                           // nothing left: no error
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DocumentTest, UndoingARasterChangeBringsBackTheCellsAndTheRaster)
{
    Start();
    DrawStrip();
    const Arrangement strip = a;
    const GridGeometry grid40 = g;
    dialogs.answers = {Answer::Yes};
    // Item 0 is raster 16. The question this change asks is answered Yes. Afterwards the strip's
    // cells are insulator and Calculate is off until the redo below is undone.
    Choose(Control::RasterList, 0);
    window.OnRasterChosen();
    ASSERT_EQ(a.raster, 16);
    EXPECT_FALSE(controls[Control::CalculateButton].enabled);
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: Raster 40 → 16 (Strg+Z)");

    // Undo brings back cells and geometry together, and puts the list back on item 6, raster 40.
    window.OnUndoClicked();
    EXPECT_TRUE(a == strip);
    EXPECT_TRUE(g == grid40);
    EXPECT_EQ(controls[Control::RasterList].item, 6);
    EXPECT_TRUE(controls[Control::CalculateButton].enabled);
    EXPECT_EQ(controls[Control::EquationCountLabel].caption, EquationCountCaption(grid40));
    EXPECT_EQ(CellColour(kStripFirstColumn, kStripFirstRow), colours.material(Material::Wid1));

    window.OnRedoClicked();
    EXPECT_EQ(a.raster, 16);
    EXPECT_EQ(controls[Control::RasterList].item, 0);
    EXPECT_EQ(a.quad[kStripFirstColumn][kStripFirstRow], Material::Iso);
    EXPECT_FALSE(controls[Control::CalculateButton].enabled);
}

TEST_F(DocumentTest, UndoingASheetResistanceChangeBringsBackTheValueAndItsListItem)
{
    Start();
    DrawStrip();
    // Item 0 is 0.1 Ω, so 0.5 / 0.1 = 5.
    Choose(Control::Sheet2List, 0);
    window.OnSheet2Chosen();
    EXPECT_EQ(a.edge_conductance[4], 5.0L);
    EXPECT_EQ(controls[Control::UndoButton].tooltip, "Rückgängig: R_Fläche 2 = 0,1 Ω (Strg+Z)");
    window.OnCalculateClicked();
    window.OnUndoClicked();
    EXPECT_EQ(a.edge_conductance[4], 0.05L);
    // Item 8 is the 10 Ω value, 0.05.
    EXPECT_EQ(controls[Control::Sheet2List].item, 8);
    EXPECT_FALSE(sol.result_valid);
    // Choosing the value already chosen is no step: the redo stays.
    window.OnSheet2Chosen();
    EXPECT_TRUE(controls[Control::RedoButton].enabled);
    EXPECT_EQ(controls[Control::RedoButton].tooltip, "Wiederholen: R_Fläche 2 = 0,1 Ω (Strg+Y)");
}

// ---------------------------------------------------------------- picture export

TEST_F(DocumentTest, ExportWritesTheDrawingAreaAsShown)
{
    Start();
    DrawStrip();
    window.OnCalculateClicked();
    window.OnEquipotentialsClicked();
    const std::string path = Path("picture.png");
    dialogs.file_names.push_back(path);
    // The image must match the canvas pixel by pixel over the whole area from the origin to
    // area_right × area_bottom.
    window.OnExportClicked();
    EXPECT_EQ(dialogs.suggestions.back(), "Anordnung.png");
    EXPECT_TRUE(dialogs.messages.empty());
    const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), g.area_right);
    ASSERT_EQ(image.height(), g.area_bottom);
    int differences = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Colour c = window.canvas().pixel(x, y);
            differences += image.pixel(x, y) != qRgb(c.r, c.g, c.b);
        }
    EXPECT_EQ(differences, 0);

    // On Linux every write to /dev/full fails with "No space left on device", which the error
    // message passes on.
    dialogs.file_names.push_back("/dev/full");
    window.OnExportClicked();
    ExpectOneMessage(MessageKind::Error, MessageButtons::Ok,
                     "Das Bild konnte nicht in „/dev/full“ gespeichert werden:\r\rNo space left on device");
}

// ---------------------------------------------------------------- read-out and feedback

TEST_F(DocumentTest, ReadOutNamesTheCellAndAfterACalculationThePotential)
{
    Start();
    DrawStrip();
    // Cell 5's centre is 5.5 cells × 0.1 mm = 0.55 mm from the grid's left edge. Row 10's centre
    // is 1.05 mm from its bottom.
    window.OnMouseMove(CellCentreX(kStripFirstColumn), CellCentreY(kStripFirstRow), false);
    // The cell and the point from the grid's lower-left corner, cells of 100 µm.
    EXPECT_EQ(controls[Control::ReadoutLabel].caption, "Zelle (5, 10): Widerstand 1\nx = 0,55 mm, y = 1,05 mm");
    // Outside the grid the read-out is cleared.
    window.OnMouseMove(g.grid_right + 5, 100, false);
    EXPECT_EQ(controls[Control::ReadoutLabel].caption, "");

    window.OnCalculateClicked();
    // The strip runs from x = 5 to x = 9 cells (Plus at its left, Minus at
    // its right edge): half-way the potential is half of the Plus's, 2/3 V.
    const int middle_x = g.grid_left + (kStripFirstColumn + kStripLength / 2) * g.raster;
    window.OnMouseMove(middle_x, CellCentreY(kStripFirstRow + 1), false);
    const std::string text = controls[Control::ReadoutLabel].caption;
    // Three rows of 0.1 mm carry the 1 A: 3.333 A/mm.
    EXPECT_EQ(text, "Zelle (7, 11): Widerstand 1\nx = 0,70 mm, y = 1,15 mm\n1 A: U = 0,66667 V, |J| = 3,333 A/mm");

    // For a paste of 100 ohm per square the potential at 1 A is 100 times as high.
    controls.Type(Control::Sheet1List, "100");
    controls.Type(Control::Sheet2List, "1k");
    window.OnSheet1Chosen();
    window.OnSheet2Chosen();
    window.OnCalculateClicked();
    window.OnMouseMove(middle_x, CellCentreY(kStripFirstRow + 1), false);
    EXPECT_NE(controls[Control::ReadoutLabel].caption.find("U = 66,667 V, |J| = 3,333 A/mm"), std::string::npos)
        << controls[Control::ReadoutLabel].caption;
}

TEST_F(DocumentTest, ReadOutShowsTheDensityTheViewShows)
{
    // A uniform strip three cells wide carries 1 A: |J| = 1 A / width, and
    // the power density J² · R_sheet, whatever the cell size.
    struct Case {
        const char* sheet1;
        const char* cell_size;
        const char* current;  // |J| in A/mm
        const char* power;    // power density in W/mm²
    };
    const Case cases[] = {
        {"1", "100", "|J| = 3,333 A/mm", "P/A = 11,11 W/mm²"},   // 1 Ω · (1 A / 0,3 mm)²
        {"100", "100", "|J| = 3,333 A/mm", "P/A = 1111 W/mm²"},  // 100 Ω · (1 A / 0,3 mm)²
        {"100", "50", "|J| = 6,667 A/mm", "P/A = 4444 W/mm²"},   // 100 Ω · (1 A / 0,15 mm)²
    };
    Start();
    DrawStrip();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet1) + " Ohm, " + c.cell_size + " µm");
        controls.Type(Control::Sheet1List, c.sheet1);
        window.OnSheet1Chosen();
        // An empty result here means the cell size was accepted.
        EXPECT_EQ(window.SetCellSize(c.cell_size), std::nullopt);
        window.OnCalculateClicked();
        const auto read_out = [&] {
            // A cell in the middle of the strip, away from the electrodes.
            window.OnMouseMove(g.grid_left + (kStripFirstColumn + kStripLength / 2) * g.raster + g.raster / 2,
                               CellCentreY(kStripFirstRow + 1), false);
            return controls[Control::ReadoutLabel].caption;
        };
        const auto contains = [](const std::string& text, const char* part) {
            return text.find(part) != std::string::npos;
        };
        std::string text = read_out();
        EXPECT_TRUE(contains(text, c.current) && !contains(text, "W/mm²")) << text;
        // The read-out follows the chosen quantity whether the density view is shown or hidden.
        // Once the equipotential view is chosen, it reports |J| again.
        window.ShowDensityView(false, DensityQuantity::Power);
        text = read_out();
        EXPECT_TRUE(contains(text, c.power) && !contains(text, "A/mm")) << text;
        window.ShowDensityView(true, DensityQuantity::Current);
        text = read_out();
        EXPECT_TRUE(contains(text, c.current) && !contains(text, "W/mm²")) << text;
        window.ShowDensityView(true, DensityQuantity::Power);
        window.OnEquipotentialsClicked();
        EXPECT_TRUE(contains(read_out(), c.current)) << read_out();
    }
}

TEST_F(DocumentTest, TheAnalysisWindowIsToldOfEveryResultAndItsEnd)
{
    Start();
    DrawStrip();
    // An analysis window opened before any calculation has no field to show.
    window.OnAnalysisClicked();
    EXPECT_EQ(dialogs.analysis_shows, 1);
    EXPECT_EQ(window.field(), nullptr);
    window.OnCalculateClicked();
    ASSERT_NE(window.field(), nullptr);
    EXPECT_EQ(dialogs.result_changes, 1);
    // With 1 A through the strip and the Plus at 4/3 V (twice the 2/3 V half-way), the total power
    // is U · I = 4/3 W.
    EXPECT_NEAR(static_cast<double>(window.field()->total_power), 4.0 / 3.0, 1e-8);
    Drag(Material::Wid2, 1, 1, 1, 1);   // an edit ends the result
    EXPECT_EQ(window.field(), nullptr);
    EXPECT_EQ(dialogs.result_changes, 2);
    window.OnCalculateClicked();
    // Counting the change notices: 2 after the edit, 3 after the first run, and the second run
    // adds two (end of the old result, then the new one), giving 5.
    window.OnCalculateClicked();                     // a new run ends the old result first
    EXPECT_EQ(dialogs.result_changes, 5);
    EXPECT_NE(window.field(), nullptr);
}

TEST_F(DocumentTest, WithoutRoomForTheLineTheReadOutIsTheAreasTooltip)
{
    // On this screen the read-out line has no room, so the read-out moves into the drawing area's
    // tooltip. The tool buttons stand in a column 28 pixels apart.
    window.OnCreate({1366, 768, 4, 28, 4, 4});   // client area 1358 × 704
    EXPECT_FALSE(controls[Control::ReadoutLabel].visible);
    // The tool row stands upright right of the control column.
    EXPECT_EQ(controls[Control::OpenButton].left, 1366 - 31);
    EXPECT_EQ(controls[Control::RedoButton].top, 5 + 5 * 28);
    window.OnMouseMove(CellCentreX(2), CellCentreY(3), false);
    EXPECT_EQ(controls.area_tooltip, "Zelle (2, 3): Isolator\nx = 250 µm, y = 350 µm");
    // Nor for the status line: it lies over the lower left corner of the drawing area.
    EXPECT_EQ(controls[Control::StatusLine].top, g.area_bottom - 1 - 18);
    EXPECT_EQ(controls[Control::StatusLine].left, 2);

    FakeControls tall_controls;
    ScriptedDialogs tall_dialogs;
    MainWindowLogic tall{tall_controls, tall_dialogs};
    tall.OnCreate({1920, 1080});
    EXPECT_TRUE(tall_controls[Control::ReadoutLabel].visible);
    // On the tall screen the tools form rows with buttons 32 pixels apart: Redo is the sixth in
    // the first row and Paste the seventh in the second.
    EXPECT_EQ(tall_controls[Control::OpenButton].left, 1920 - 255);
    EXPECT_EQ(tall_controls[Control::OpenButton].top, 696);
    EXPECT_EQ(tall_controls[Control::RedoButton].left, 1920 - 255 + 5 * 32);
    // Below the first row the status line, the second row, the terminals
    // and the read-out.
    EXPECT_EQ(tall_controls[Control::StatusLine].top, 728);
    EXPECT_EQ(tall_controls[Control::RefineButton].top, 750);
    EXPECT_EQ(tall_controls[Control::PasteButton].left, 1920 - 255 + 6 * 32);
    EXPECT_EQ(tall_controls[Control::TerminalChoice].top, 782);
    EXPECT_EQ(tall_controls[Control::ReadoutLabel].top, 810);
}

TEST_F(DocumentTest, ADragShowsTheRectangleItWouldPaint)
{
    Start();
    window.OnResistor1Clicked();
    EXPECT_FALSE(window.drag_outline());
    window.OnMousePress(CellCentreX(4), CellCentreY(6));
    window.OnMouseMove(CellCentreX(2), CellCentreY(8), true);
    auto outline = window.drag_outline();
    ASSERT_TRUE(outline);
    // Dragging from cell (4, 6) to (2, 8) outlines columns 2 to 4 and rows 6 to 8 whichever way
    // the drag went. Screen y grows downwards, so row edges are counted up from grid_bottom.
    EXPECT_EQ(outline->left, g.grid_left + 2 * g.raster);
    EXPECT_EQ(outline->right, g.grid_left + 5 * g.raster);
    EXPECT_EQ(outline->top, g.grid_bottom - 9 * g.raster);
    EXPECT_EQ(outline->bottom, g.grid_bottom - 6 * g.raster);
    // Outside the grid the outline stays where it was.
    window.OnMouseMove(g.grid_right + 40, 5, true);
    EXPECT_EQ(window.drag_outline()->left, outline->left);
    // The release paints exactly those cells and the outline goes; the
    // canvas never held it.
    window.OnMouseRelease(CellCentreX(2), CellCentreY(8));
    EXPECT_FALSE(window.drag_outline());
    // The painted cells are exactly the outlined ones: columns 2 to 4, rows 6 to 8.
    EXPECT_TRUE(QuadEquals(Material::Wid1, 2, 6, 4, 8));
    // Moving without a button shows none; a press outside the grid none either.
    window.OnMouseMove(CellCentreX(3), CellCentreY(3), false);
    EXPECT_FALSE(window.drag_outline());
    // A press outside the grid starts no drag, so no outline appears.
    window.OnMousePress(g.grid_right + 5, 5);
    window.OnMouseMove(CellCentreX(3), CellCentreY(3), true);
    EXPECT_FALSE(window.drag_outline());
}

TEST_F(DocumentTest, TheActiveMaterialButtonStaysSelected)
{
    Start();
    // The material buttons behave as one group: only the active material's button is checked.
    const Control buttons[] = {Control::PlusButton, Control::MinusButton, Control::Resistor1Button, Control::Resistor2Button, Control::InsulatorButton};
    // At start a drag paints insulator, and its button shows so.
    for (Control c : buttons) EXPECT_EQ(controls[c].checked, c == Control::InsulatorButton);
    window.OnResistor2Clicked();
    for (Control c : buttons) EXPECT_EQ(controls[c].checked, c == Control::Resistor2Button);
    window.OnInsulatorClicked();
    for (Control c : buttons) EXPECT_EQ(controls[c].checked, c == Control::InsulatorButton);
}

}  // namespace
}  // namespace karvento::test
