// SPDX-License-Identifier: GPL-3.0-or-later
// The "Importieren…" dialog's behaviour on a fake dialog: drawings made in
// code (or an SVG file read by the real reader), mapped and rasterised as
// a user changes the file, the cell size and the mapping.
#include <gtest/gtest.h>

#include <filesystem>
#include <deque>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/drawing_read.hpp"
#include "io/import_error.hpp"
#include "model/grid_geometry.hpp"
#include "ui/import_dialog_logic.hpp"

namespace karvento::test {
namespace {

class FakeImportView : public ImportDialogView {
public:
    std::optional<std::string> AskDrawingFile(const std::string& folder) override
    {
        asked_in.push_back(folder);
        return answer;
    }
    std::string RememberedFolder() const override { return folder; }
    void RememberFolder(const std::string& f) override { folder = f; }
    void ShowFile(const std::string& path) override { file = path; }
    void ShowPitch(const std::string& text) override { pitch = text; }
    void SetPixelEnabled(bool enabled) override { pixel = enabled; }
    void SetUnitsEnabled(bool enabled) override { units = enabled; }
    void ShowMapping(const std::vector<MappingRow>& rows) override { mapping = rows; }
    void ShowPreview(const std::optional<ArrangementFile>& cells) override { preview = cells; }
    void ShowReport(const std::vector<std::string>& l, bool p) override
    {
        lines = l;
        problem = p;
    }
    void SetAcceptEnabled(bool enabled) override { accept = enabled; }
    void SetBusy(bool b) override { busy = b; }
    std::optional<int> RememberedChoice(const std::string& key) const override
    {
        const auto found = remembered.find(key);
        return found == remembered.end() ? std::nullopt : std::optional<int>(found->second);
    }
    void RememberChoice(const std::string& key, int choice) override { remembered[key] = choice; }

    std::string Report() const
    {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    }

    std::optional<std::string> answer;
    std::vector<std::string> asked_in;
    std::string folder, file, pitch;
    std::vector<MappingRow> mapping;
    std::optional<ArrangementFile> preview;
    std::vector<std::string> lines;
    bool problem = false, accept = true, pixel = true, units = true, busy = false;
    std::map<std::string, int> remembered;
};

Ring Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Shape OnLayer(Ring ring, const std::string& layer) { return {{std::move(ring)}, FillRule::NonZero, {{KeyKind::Layer, layer}}}; }

// A strip of film 1000 × 300 µm between two electrodes 100 µm wide, on the
// layers RES, PLUS and MINUS; a small mark on RES again.
Geometry Strip()
{
    Geometry g;
    g.shapes = {OnLayer(Rect(0, 0, 1000, 300), "RES"), OnLayer(Rect(-100, 0, 0, 300), "PLUS"),
                OnLayer(Rect(1000, 0, 1100, 300), "MINUS")};
    return g;
}

constexpr int kNone = 0;
int Choice(Material m) { return material_code(m) + 1; }

struct ImportDialogTest : ::testing::Test {
    FakeImportView view;
    int reads = 0;
    Geometry drawing = Strip();
    ImportTarget target{1920, 1080, 100};
    DrawingReader reader = [this](const std::string&, const ImportSettings&) {
        ++reads;
        return drawing;
    };

    ImportDialogLogic Open(const std::string& path = "/drawings/strip.dxf")
    {
        ImportDialogLogic logic(view, target, reader);
        logic.OnFileChosen(path);
        return logic;
    }

    static void MapStrip(ImportDialogLogic& logic)
    {
        logic.OnMappingChosen(0, Choice(Material::Wid1));
        logic.OnMappingChosen(1, Choice(Material::Plus));
        logic.OnMappingChosen(2, Choice(Material::Minus));
    }
};

TEST_F(ImportDialogTest, ListsEveryKeyOnceAndRefusesWhatIsNotMapped)
{
    drawing.shapes.push_back(OnLayer(Rect(400, 100, 500, 200), "RES"));
    ImportDialogLogic logic = Open();
    ASSERT_EQ(view.mapping.size(), 4u);
    EXPECT_EQ(view.mapping[0].key, "Ebene „RES“");
    EXPECT_EQ(view.mapping[1].key, "Ebene „PLUS“");
    EXPECT_EQ(view.mapping[2].key, "Ebene „MINUS“");
    EXPECT_EQ(view.mapping[3].key, "alle übrigen Formen");
    for (const MappingRow& row : view.mapping) EXPECT_EQ(row.choice, kNone);
    EXPECT_EQ(view.file, "/drawings/strip.dxf");
    EXPECT_EQ(view.pitch, "100");

    // Nothing mapped: the error names the layers, and there is nothing to accept.
    EXPECT_TRUE(view.problem);
    EXPECT_FALSE(view.accept);
    EXPECT_FALSE(view.preview);
    EXPECT_FALSE(logic.result());
    EXPECT_NE(view.Report().find("Ebene „RES“, Ebene „PLUS“, Ebene „MINUS“"), std::string::npos) << view.Report();

    logic.OnMappingChosen(0, Choice(Material::Wid1));
    EXPECT_NE(view.Report().find("Ebene „PLUS“, Ebene „MINUS“"), std::string::npos) << view.Report();
    EXPECT_EQ(view.Report().find("RES"), std::string::npos) << view.Report();
    EXPECT_FALSE(logic.result());
    EXPECT_EQ(reads, 1);   // a drawing is read once, whatever changes
}

TEST_F(ImportDialogTest, TheResultFollowsEveryChange)
{
    ImportDialogLogic logic = Open();
    MapStrip(logic);
    ASSERT_TRUE(logic.result());
    EXPECT_TRUE(view.accept);
    EXPECT_FALSE(view.problem);
    ASSERT_TRUE(view.preview);
    // 1100 µm wide from x = −100: an electrode column, ten film columns, an electrode column.
    EXPECT_EQ(view.preview->columns, 12);
    EXPECT_EQ(view.preview->rows, 3);
    const Arrangement& a = *logic.result();
    EXPECT_EQ(a.pitch_um, 100);
    for (int j = 0; j < kQuadRows; ++j)
        for (int i = 0; i < kQuadColumns; ++i) {
            const Material expected = j >= 3 || i >= 12 ? Material::Iso
                                      : i == 0          ? Material::Plus
                                      : i == 11         ? Material::Minus
                                                        : Material::Wid1;
            ASSERT_EQ(a.quad[i][j], expected) << i << ", " << j;
            if (i < 12 && j < 3) {
                EXPECT_EQ(view.preview->at(i, j), expected);
            }
        }
    EXPECT_NE(view.Report().find("12 × 3 Zellen zu 100 µm (1200 × 300 µm)"), std::string::npos) << view.Report();
    EXPECT_NE(view.Report().find("passt in die exakte Rechnung"), std::string::npos) << view.Report();

    // A finer pitch, typed with a decimal comma: twice the cells each way.
    logic.OnPitchEdited("50,0");
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(view.preview->columns, 24);
    EXPECT_EQ(view.preview->rows, 6);
    EXPECT_EQ(logic.result()->pitch_um, 50);
    EXPECT_EQ(logic.result()->quad[1][5], Material::Plus);
    EXPECT_EQ(logic.result()->quad[2][5], Material::Wid1);

    // The mapping changed again: material 2 for the film.
    logic.OnMappingChosen(0, Choice(Material::Wid2));
    EXPECT_EQ(logic.result()->quad[5][2], Material::Wid2);

    // A pitch that is no length leaves nothing to accept; a good one brings the result back.
    for (const char* bad : {"", "abc", "0", "-5", "2000000"}) {
        logic.OnPitchEdited(bad);
        EXPECT_FALSE(logic.result()) << bad;
        EXPECT_FALSE(view.accept) << bad;
        EXPECT_TRUE(view.problem) << bad;
        EXPECT_NE(view.Report().find("Zellgröße"), std::string::npos) << bad;
    }
    logic.OnPitchEdited("100 µm");
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(view.preview->columns, 12);
    EXPECT_EQ(reads, 1);
}

TEST_F(ImportDialogTest, TheRasterIsTheCoarsestThatFitsTheWindow)
{
    // 60 × 30 cells: too many for raster 40 on a 1920 × 1080 window.
    drawing.shapes = {OnLayer(Rect(0, 0, 6000, 3000), "RES")};
    ImportDialogLogic logic = Open();
    logic.OnMappingChosen(0, Choice(Material::Wid1));
    ASSERT_TRUE(logic.result());
    const int raster = logic.result()->raster;
    const GridGeometry fits = LayoutGeometry(1920, 1080, raster), coarser = LayoutGeometry(1920, 1080, raster + 4);
    EXPECT_GE(fits.nx, 60);
    EXPECT_GE(fits.ny, 30);
    EXPECT_TRUE(coarser.nx < 60 || coarser.ny < 30);
    EXPECT_LT(raster, 40);
    EXPECT_NE(view.Report().find("im Fenster mit " + std::to_string(raster) + " Pixel je Zelle"), std::string::npos);
}

TEST_F(ImportDialogTest, GridsTooLargeAreNamedAndRefused)
{
    drawing.shapes = {OnLayer(Rect(0, 0, 20000, 3000), "RES")};
    ImportDialogLogic logic = Open();
    logic.OnMappingChosen(0, Choice(Material::Wid1));
    // 200 × 30 cells: beyond the exact calculation.
    EXPECT_FALSE(logic.result());
    EXPECT_FALSE(view.accept);
    EXPECT_TRUE(view.problem);
    EXPECT_NE(view.Report().find("200 × 30 Zellen"), std::string::npos) << view.Report();
    EXPECT_NE(view.Report().find("größer als die 101 × 62 Zellen der exakten Rechnung"), std::string::npos)
        << view.Report();
    // 20000 µm in 101 columns: 198.02 µm, rounded up to a round size; and
    // no option of the command line.
    EXPECT_NE(view.Report().find("eine Zellgröße von 200 µm passt"), std::string::npos) << view.Report();
    EXPECT_EQ(view.Report().find("--"), std::string::npos) << view.Report();

    // 100 × 15 cells fit the exact calculation but not a small window: the
    // preview stays, the report names a pitch that fits.
    target = {800, 600, 100};
    ImportDialogLogic small = Open();
    small.OnMappingChosen(0, Choice(Material::Wid1));
    small.OnPitchEdited("200");
    EXPECT_FALSE(small.result());
    EXPECT_FALSE(view.accept);
    ASSERT_TRUE(view.preview);
    EXPECT_EQ(view.preview->columns, 100);
    const GridGeometry g = LayoutGeometry(800, 600, 16);
    EXPECT_NE(view.Report().find("passen nicht in die " + std::to_string(g.nx) + " × " + std::to_string(g.ny)),
              std::string::npos)
        << view.Report();
    // The pitch offered does fit.
    const std::string report = view.Report();
    const std::string lead = "eine Zellgröße von ";
    const std::size_t at = report.find(lead);
    ASSERT_NE(at, std::string::npos);
    std::string offered = report.substr(at + lead.size());
    offered = offered.substr(0, offered.find(" µm"));
    small.OnPitchEdited(offered);
    EXPECT_TRUE(small.result()) << offered << "\n" << view.Report();
}

TEST_F(ImportDialogTest, EveryOtherShapeAndExportedLayers)
{
    // A drawing this program exported: its layers name their materials and
    // it carries its cell size.
    drawing.shapes = {OnLayer(Rect(0, 0, 250, 75), ExportKey(Material::Wid1)),
                      OnLayer(Rect(-25, 0, 0, 75), ExportKey(Material::Plus)),
                      OnLayer(Rect(250, 0, 275, 75), "CONTACT")};
    drawing.pitch_um = 25;
    ImportDialogLogic logic = Open();
    EXPECT_EQ(view.pitch, "25");
    ASSERT_EQ(view.mapping.size(), 4u);
    EXPECT_EQ(view.mapping[0].choice, Choice(Material::Wid1));
    EXPECT_EQ(view.mapping[1].choice, Choice(Material::Plus));
    EXPECT_EQ(view.mapping[2].choice, kNone);
    EXPECT_FALSE(logic.result());   // CONTACT has none
    logic.OnMappingChosen(3, Choice(Material::Minus));   // every other shape
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(logic.result()->pitch_um, 25);
    EXPECT_EQ(logic.result()->quad[11][1], Material::Minus);
    EXPECT_EQ(logic.result()->quad[0][1], Material::Plus);
    EXPECT_EQ(logic.result()->quad[5][1], Material::Wid1);
}

TEST_F(ImportDialogTest, ExportedTerminalLayersKeepTheirLetters)
{
    // A tap of terminal C on a strip, as an exported drawing names it: the
    // list offers the letter, and the tap keeps it.
    drawing.shapes = {OnLayer(Rect(0, 0, 250, 75), ExportKey(Material::Wid1)),
                      OnLayer(Rect(-25, 0, 0, 75), ExportKey(Material::Plus)),
                      OnLayer(Rect(250, 0, 275, 75), ExportKey(Material::Minus)),
                      OnLayer(Rect(125, 75, 150, 100), ExportKey(Material::TerminalC))};
    drawing.pitch_um = 25;
    ImportDialogLogic logic = Open();
    ASSERT_EQ(view.mapping.size(), 5u);
    EXPECT_EQ(view.mapping[3].choice, Choice(Material::TerminalC));
    ASSERT_LT(view.mapping[3].choice, static_cast<int>(ImportMaterialChoices().size()));
    EXPECT_EQ(ImportMaterialChoices()[static_cast<std::size_t>(view.mapping[3].choice)].front(), 'C');
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(logic.result()->quad[6][3], Material::TerminalC);
}

TEST_F(ImportDialogTest, APicturesPixelIsACellAtAnyPitchUnlessItHasItsOwnSize)
{
    // The reader scales a picture of 10 × 4 pixels by the size of a pixel.
    reader = [this](const std::string&, const ImportSettings& s) {
        ++reads;
        Geometry g;
        const double p = s.pixel_um > 0 ? s.pixel_um : s.pitch_um;
        g.shapes = {{{Rect(0, 0, 10 * p, 4 * p)}, FillRule::NonZero, {{KeyKind::Colour, "#ccff66"}}}};
        g.extent.add({0, 0});
        g.extent.add({10 * p, 4 * p});
        return g;
    };
    ImportDialogLogic logic = Open("/pictures/film.PNG");
    EXPECT_TRUE(view.pixel);
    EXPECT_EQ(view.mapping[0].key, "Farbe #ccff66");
    EXPECT_EQ(view.mapping[0].colour, "#ccff66");
    logic.OnMappingChosen(0, Choice(Material::Wid1));
    for (const char* pitch : {"100", "7,5", "1000"}) {
        logic.OnPitchEdited(pitch);
        ASSERT_TRUE(view.preview) << pitch;
        EXPECT_EQ(view.preview->columns, 10) << pitch;
        EXPECT_EQ(view.preview->rows, 4) << pitch;
        EXPECT_EQ(static_cast<double>(logic.result()->pitch_um), std::stod(std::string(pitch) == "7,5" ? "7.5" : pitch));
    }
    // Pixels of 10 µm in cells of 20 µm: two pixels a cell each way.
    logic.OnPixelEdited("10");
    logic.OnPitchEdited("20");
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(view.preview->columns, 5);
    EXPECT_EQ(view.preview->rows, 2);
    logic.OnPixelEdited("zehn");
    EXPECT_FALSE(logic.result());
    EXPECT_NE(view.Report().find("Pixelgröße"), std::string::npos);
    logic.OnPixelEdited(" ");   // empty again: a pixel is a cell
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(view.preview->columns, 10);

    EXPECT_FALSE(view.units);

    // A drawing has no pixels.
    logic.OnFileChosen("/drawings/strip.dxf");
    EXPECT_FALSE(view.pixel);
    EXPECT_TRUE(view.units);
}

TEST_F(ImportDialogTest, ADrawingsUnitIsTheFilesUnlessChosen)
{
    // The reader draws the strip in the unit it is given, mm without one.
    std::vector<double> units_read;
    reader = [&](const std::string&, const ImportSettings& s) {
        units_read.push_back(s.unit_um);
        const double unit = s.unit_um > 0 ? s.unit_um : 1000;
        Geometry g;
        g.units = "mm";
        g.shapes = {OnLayer(Rect(0, 0, 2 * unit, 0.5 * unit), "RES")};
        return g;
    };
    ImportDialogLogic logic = Open();
    logic.OnMappingChosen(0, Choice(Material::Wid1));
    EXPECT_EQ(view.preview->columns, 20);
    EXPECT_NE(view.Report().find("Einheit der Zeichnung: mm (aus der Datei)"), std::string::npos) << view.Report();
    logic.OnUnitsChosen(5);   // mil
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(ImportUnitChoices()[5], "mil");
    EXPECT_EQ(view.preview->columns, 1);   // 50.8 µm
    EXPECT_NE(view.Report().find("Einheit der Zeichnung: mil"), std::string::npos) << view.Report();
    logic.OnUnitsChosen(2);   // cm: too large for the exact calculation
    EXPECT_FALSE(logic.result());
    EXPECT_NE(view.Report().find("200 × 50 Zellen"), std::string::npos) << view.Report();
    logic.OnUnitsChosen(0);
    EXPECT_EQ(view.preview->columns, 20);
    logic.OnUnitsChosen(1);
    EXPECT_EQ(view.preview->columns, 20);
    EXPECT_EQ(units_read, (std::vector<double>{0, 25.4, 10000, 0, 1000}));
}

TEST_F(ImportDialogTest, TheFileDialogStartsWhereTheLastDrawingCameFrom)
{
    ImportDialogLogic logic(view, target, reader);
    view.folder = "/home/user/cad";
    view.answer = std::nullopt;
    EXPECT_FALSE(logic.OnChooseFile());   // cancelled: nothing read, nothing remembered
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(view.folder, "/home/user/cad");

    view.answer = "/home/user/cad/layouts/strip.dxf";
    EXPECT_TRUE(logic.OnChooseFile());
    EXPECT_EQ(view.folder, "/home/user/cad/layouts");
    EXPECT_EQ(logic.source(), "strip.dxf");
    EXPECT_EQ(reads, 1);
    logic.OnChooseFile();
    EXPECT_EQ(view.asked_in, (std::vector<std::string>{"/home/user/cad", "/home/user/cad", "/home/user/cad/layouts"}));
}

TEST_F(ImportDialogTest, FilesThatCannotBeReadAreReportedInGerman)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "karvento-import-dialog";
    std::filesystem::create_directories(dir);
    const std::string empty_svg = (dir / "empty.svg").string(), broken = (dir / "broken.dxf").string();
    std::ofstream(empty_svg) << "<svg xmlns='http://www.w3.org/2000/svg' width='10mm' height='10mm'/>";
    std::ofstream(broken) << "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\nnot a number\n";
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {empty_svg, "Die Zeichnung enthält keine geschlossenen oder gefüllten Formen."},
        {(dir / "missing.dxf").string(), "missing.dxf kann nicht gelesen werden"},
        {(dir / "notes.txt").string(), "notes.txt: unbekannte Dateiart"},
    };
    for (const auto& c : cases) {
        ImportDialogLogic logic(view, target, ReadDrawing);
        logic.OnFileChosen(c.path);
        EXPECT_FALSE(logic.result()) << c.path;
        EXPECT_FALSE(view.accept) << c.path;
        EXPECT_TRUE(view.problem) << c.path;
        EXPECT_TRUE(view.mapping.empty()) << c.path;
        ASSERT_EQ(view.lines.size(), 1u) << c.path;
        EXPECT_NE(view.lines[0].find(c.says), std::string::npos) << view.lines[0];
    }
    ImportDialogLogic logic(view, target, ReadDrawing);
    logic.OnFileChosen(broken);
    EXPECT_FALSE(logic.result());
    EXPECT_TRUE(view.problem);
    EXPECT_FALSE(view.lines.empty());
    std::filesystem::remove_all(dir);
}

TEST_F(ImportDialogTest, AnSvgDrawingByItsColours)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "karvento-import-svg";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "strip.svg").string();
    // 2 mm × 0.5 mm; the film red, the electrodes blue and green.
    std::ofstream(path) << "<svg xmlns='http://www.w3.org/2000/svg' width='2.2mm' height='0.5mm' viewBox='0 0 2.2 0.5'>"
                           "<rect x='0' y='0' width='0.1' height='0.5' fill='#0000ff'/>"
                           "<rect id='film' x='0.1' y='0' width='2' height='0.5' fill='#FF0000'/>"
                           "<rect x='2.1' y='0' width='0.1' height='0.5' fill='#00ff00'/></svg>";
    ImportDialogLogic logic(view, target, ReadDrawing);
    logic.OnFileChosen(path);
    std::vector<std::string> keys;
    for (const MappingRow& row : view.mapping) keys.push_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Farbe #0000ff", "Element „film“", "Farbe #ff0000", "Farbe #00ff00",
                                              "alle übrigen Formen"}));
    logic.OnMappingChosen(0, Choice(Material::Plus));
    logic.OnMappingChosen(2, Choice(Material::Wid1));
    logic.OnMappingChosen(3, Choice(Material::Minus));
    ASSERT_TRUE(logic.result()) << view.Report();
    EXPECT_EQ(view.preview->columns, 22);
    EXPECT_EQ(view.preview->rows, 5);
    EXPECT_EQ(logic.result()->quad[0][2], Material::Plus);
    EXPECT_EQ(logic.result()->quad[10][2], Material::Wid1);
    EXPECT_EQ(logic.result()->quad[21][2], Material::Minus);
    // The element's own key comes first: mapped, it wins over its colour.
    logic.OnMappingChosen(1, Choice(Material::Wid2));
    EXPECT_EQ(logic.result()->quad[10][2], Material::Wid2);
    std::filesystem::remove_all(dir);
}

// A thick-film resistor as printed: the terminations first, the film over
// them. The terminations lie on top unless the file's order is chosen.
TEST_F(ImportDialogTest, TerminationsLieOnTopUnlessTheFilesOrderIsChosen)
{
    drawing.shapes = {OnLayer(Rect(-100, 0, 200, 300), "PLUS"), OnLayer(Rect(900, 0, 1200, 300), "MINUS"),
                      OnLayer(Rect(0, 0, 1100, 300), "RES")};
    ImportDialogLogic logic = Open();
    logic.OnMappingChosen(0, Choice(Material::Plus));
    logic.OnMappingChosen(1, Choice(Material::Minus));
    logic.OnMappingChosen(2, Choice(Material::Wid1));
    ASSERT_TRUE(logic.result()) << view.Report();
    const auto row = [&] {
        std::string cells;
        for (int i = 0; i < 13; ++i) cells += kCellCharacters[material_code(logic.result()->quad[i][1])];
        return cells;
    };
    EXPECT_EQ(row(), "+++1111111---");
    logic.OnOrderChosen(1);
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(row(), "+11111111111-");
    logic.OnOrderChosen(0);
    EXPECT_EQ(row(), "+++1111111---");
    EXPECT_EQ(ImportOrderChoices().front(), "Anschlüsse oben");
}

// The import keeps the document's pastes and says so; a drawing this
// program exported brings its own.
TEST_F(ImportDialogTest, KeepsTheDocumentsPastesUnlessTheDrawingBringsItsOwn)
{
    target.sheet1 = 100;
    target.sheet2 = 4700;
    ImportDialogLogic logic = Open();
    MapStrip(logic);
    ASSERT_TRUE(logic.result());
    EXPECT_EQ(logic.result()->sheet1, 100);
    EXPECT_EQ(logic.result()->sheet2, 4700);
    EXPECT_EQ(logic.result()->edge_conductance[material_code(Material::Wid2)], RatioConductance(100, 4700));
    EXPECT_NE(view.Report().find("R_Fläche 1 = 100 Ω/□, R_Fläche 2 = "), std::string::npos)
        << view.Report();

    drawing.settings = {"sheet1 1k", "sheet2 2k"};
    ImportDialogLogic exported = Open();
    MapStrip(exported);
    ASSERT_TRUE(exported.result());
    EXPECT_EQ(exported.result()->sheet1, 1000);
    EXPECT_EQ(exported.result()->sheet2, 2000);
    EXPECT_NE(view.Report().find("(aus der Zeichnung)"), std::string::npos) << view.Report();
}

// A layer's material chosen once is offered again for a layer of that
// name in the next drawing; a colour is remembered apart from a layer.
TEST_F(ImportDialogTest, RemembersTheMaterialOfEveryKey)
{
    {
        ImportDialogLogic logic = Open();
        MapStrip(logic);
    }
    EXPECT_EQ(view.remembered.at("Ebene:RES"), Choice(Material::Wid1));
    drawing.shapes = {OnLayer(Rect(0, 0, 100, 100), "PLUS"), OnLayer(Rect(100, 0, 200, 100), "OTHER"),
                      {{Rect(200, 0, 300, 100)}, FillRule::NonZero, {{KeyKind::Colour, "RES"}}}};
    ImportDialogLogic next = Open("/drawings/next.dxf");
    ASSERT_EQ(view.mapping.size(), 4u);
    EXPECT_EQ(view.mapping[0].choice, Choice(Material::Plus));
    EXPECT_EQ(view.mapping[1].choice, kNone);
    EXPECT_EQ(view.mapping[2].choice, kNone);
    // A remembered choice beyond the list is ignored.
    view.remembered["Ebene:OTHER"] = 99;
    ImportDialogLogic again = Open("/drawings/next.dxf");
    EXPECT_EQ(view.mapping[1].choice, kNone);
}

// Away from the dialog: while a drawing is read or rasterised the dialog
// says so and has nothing to accept; what a superseded read or a dialog
// that is gone gets back is dropped; a reader that fails in any way is
// reported and takes nothing down.
struct BackgroundImportTest : ImportDialogTest {
    std::deque<std::function<std::function<void()>()>> away;
    BackgroundRunner background = [this](std::function<std::function<void()>()> work) { away.push_back(std::move(work)); };
    // Runs the oldest work and then what it returned.
    void Finish()
    {
        ASSERT_FALSE(away.empty());
        auto work = std::move(away.front());
        away.pop_front();
        work()();
    }
};

TEST_F(BackgroundImportTest, TheDialogWaitsForTheReadAndTheCells)
{
    ImportDialogLogic logic(view, target, reader, background);
    logic.OnFileChosen("/drawings/strip.dxf");
    EXPECT_TRUE(view.busy);
    EXPECT_TRUE(logic.busy());
    EXPECT_TRUE(view.accept);   // OK waits for the cells
    EXPECT_FALSE(logic.result());
    EXPECT_EQ(view.Report(), "Die Zeichnung wird gelesen …\n");
    EXPECT_EQ(reads, 0);
    Finish();   // the read: the keys are listed, the cells are made away
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(view.mapping.size(), 4u);
    logic.OnMappingChosen(0, Choice(Material::Wid1));
    logic.OnMappingChosen(1, Choice(Material::Plus));
    logic.OnMappingChosen(2, Choice(Material::Minus));
    EXPECT_FALSE(logic.result());
    EXPECT_TRUE(logic.busy());
    // Only the last change's cells count.
    ASSERT_EQ(away.size(), 4u);
    Finish();
    Finish();
    Finish();
    EXPECT_FALSE(logic.result());
    EXPECT_TRUE(view.busy);
    Finish();
    ASSERT_TRUE(logic.result()) << view.Report();
    EXPECT_TRUE(view.accept);
    EXPECT_FALSE(view.busy);
    EXPECT_FALSE(logic.busy());
    EXPECT_EQ(logic.result()->quad[0][0], Material::Plus);
}

TEST_F(BackgroundImportTest, ASupersededReadIsDropped)
{
    ImportDialogLogic logic(view, target, reader, background);
    const Geometry first = drawing;
    logic.OnFileChosen("/drawings/first.dxf");
    drawing.shapes = {OnLayer(Rect(0, 0, 100, 100), "ONLY")};
    logic.OnFileChosen("/drawings/second.dxf");
    // The first read ends last but one: the dialog keeps waiting for the second.
    auto first_work = std::move(away.front());
    away.pop_front();
    drawing = first;
    const auto first_done = first_work();
    first_done();
    EXPECT_TRUE(view.mapping.empty());
    EXPECT_EQ(view.Report(), "Die Zeichnung wird gelesen …\n");
    drawing.shapes = {OnLayer(Rect(0, 0, 100, 100), "ONLY")};
    Finish();
    ASSERT_EQ(view.mapping.size(), 2u);
    EXPECT_EQ(view.mapping[0].key, "Ebene „ONLY“");
}

TEST_F(BackgroundImportTest, AFailingReaderIsReported)
{
    struct Case {
        std::function<void()> fail;
        std::string said;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("kaputt"); }, "kaputt"},
        {[] { throw std::bad_alloc(); }, "zu wenig Speicher"},
        {[] { throw 7; }, "unbekannter Fehler"},
    };
    for (const Case& c : cases) {
        reader = [&c](const std::string&, const ImportSettings&) -> Geometry {
            c.fail();
            return {};
        };
        ImportDialogLogic logic(view, target, reader, background);
        logic.OnFileChosen("/drawings/bad.dxf");
        Finish();
        EXPECT_TRUE(view.problem) << c.said;
        EXPECT_FALSE(view.accept);
        EXPECT_FALSE(view.busy);
        EXPECT_FALSE(logic.result());
        EXPECT_NE(view.Report().find(c.said), std::string::npos) << view.Report();
        EXPECT_NE(view.Report().find("bad.dxf"), std::string::npos) << view.Report();
    }
}

TEST_F(BackgroundImportTest, WhatComesBackAfterTheDialogIsGoneIsDropped)
{
    {
        ImportDialogLogic logic(view, target, reader, background);
        logic.OnFileChosen("/drawings/strip.dxf");
    }
    Finish();   // would list the keys, were the dialog still there
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(view.mapping.empty());
    EXPECT_EQ(view.Report(), "Die Zeichnung wird gelesen …\n");
}

}  // namespace
}  // namespace karvento::test
