// SPDX-License-Identifier: GPL-3.0-or-later
// An imported arrangement becomes the main window's document as one step
// of its history.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "main_window_fixture.hpp"
#include "model/arrangement_file.hpp"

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

namespace fs = std::filesystem;

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A document opened from a file, in a folder of its own.
class ImportAfterOpenTest : public MainWindowLogicTest {
protected:
    void SetUp() override
    {
        folder = fs::path(::testing::TempDir()) /
                 ("karvento-import-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        opened = (folder / "opened.kvt").string();
        std::ofstream(opened) << "raster 40\npitch 50\n+11-\n+11-\n";
        Start();
        window.OpenFileAtStart(opened);
        ASSERT_EQ(window.file_path(), opened);
        ASSERT_FALSE(window.modified());
        before = Contents(opened);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    fs::path folder;
    std::string opened, before;
};

// The import is a new document without a name: the title says
// "Unbenannt *", saving asks for a name, and the file open before stays as
// it was, also after the import is taken back.
TEST_F(ImportAfterOpenTest, IsAnUntitledDocumentThatSavingAsksANameFor)
{
    window.ImportArrangement(Imported(), "strip.dxf");
    EXPECT_TRUE(window.file_path().empty());
    EXPECT_TRUE(window.modified());
    const std::string& title = controls.window_caption;
    EXPECT_NE(title.find("Unbenannt *"), std::string::npos) << title;
    EXPECT_EQ(title.find("opened.kvt"), std::string::npos) << title;

    // Ctrl+S: the save dialog, offering a new name; cancelled, nothing is written.
    dialogs.file_names = {std::nullopt};
    window.OnSaveClicked();
    ASSERT_EQ(dialogs.file_dialogs, std::vector<std::string>{"save"});
    EXPECT_EQ(dialogs.suggestions.back(), "Anordnung.kvt");
    EXPECT_EQ(Contents(opened), before);

    // Taken back, the old cells return, still unnamed and unsaved.
    window.OnUndoClicked();
    EXPECT_TRUE(window.file_path().empty());
    EXPECT_TRUE(window.modified());
    dialogs.file_names = {Path("new.kvt")};
    window.OnSaveClicked();
    EXPECT_EQ(window.file_path(), Path("new.kvt"));
    EXPECT_FALSE(window.modified());
    EXPECT_EQ(Contents(opened), before);
    EXPECT_EQ(ToArrangement(ReadArrangementFile(Path("new.kvt"))).quad, ToArrangement(ReadArrangementFile(opened)).quad);
}

// The report and the picture never go over the open document or any
// arrangement file: a German error, and the file stays as it was.
TEST_F(ImportAfterOpenTest, ReportAndExportRefuseToOverwriteAnArrangement)
{
    std::ofstream(Path("other.kvt")) << "+1-\n";
    const std::string other = Contents(Path("other.kvt"));
    const std::string same = "Das ist die Datei der geöffneten Anordnung; sie wird nicht überschrieben. Bitte einen "
                             "anderen Namen wählen.";
    const std::string any = "Eine Anordnungsdatei (.kvt) wird nicht überschrieben. Bitte einen anderen Namen wählen.";
    struct Case {
        std::string path, reason;
        bool report;
    };
    const Case cases[] = {
        {opened, same, true},
        {opened, same, false},
        {(folder / "." / "opened.kvt").string(), same, false},
        {Path("other.kvt"), any, true},
        {Path("other.KVT"), any, false},
        {Path("new.kvt"), any, true},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        dialogs.file_names = {c.path};
        c.report ? window.OnReportClicked() : window.OnExportClicked();
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.path;
        EXPECT_EQ(dialogs.messages[0].kind, MessageKind::Error);
        const std::string head = c.report ? "Der Bericht konnte nicht in „" : "Das Bild konnte nicht in „";
        EXPECT_EQ(dialogs.messages[0].text, head + c.path + "“ gespeichert werden:\r\r" + c.reason);
    }
    EXPECT_EQ(Contents(opened), before);
    EXPECT_EQ(Contents(Path("other.kvt")), other);
    EXPECT_FALSE(fs::exists(Path("new.kvt")));
    EXPECT_FALSE(fs::exists(Path("other.KVT")));
}

// Ctrl+E with a .dxf ending writes the regions as karvento-cli export
// does: a DXF with the cell size and a layer for every material drawn.
TEST_F(ImportAfterOpenTest, ExportWithADxfEndingWritesTheRegions)
{
    dialogs.file_names = {Path("regions.dxf")};
    window.OnExportClicked();
    EXPECT_TRUE(dialogs.messages.empty());
    const std::string dxf = Contents(Path("regions.dxf"));
    EXPECT_NE(dxf.find("karvento pitch 50"), std::string::npos);
    for (const char* layer : {"electrode_plus", "electrode_minus", "material_1", "insulator"})
        EXPECT_NE(dxf.find(layer), std::string::npos) << layer;
    EXPECT_EQ(dxf.find("material_2"), std::string::npos);
    EXPECT_NE(dxf.find("EOF"), std::string::npos);
}

}  // namespace
}  // namespace karvento::test
