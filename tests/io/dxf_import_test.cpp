// SPDX-License-Identifier: GPL-3.0-or-later
// DXF drawings written by ezdxf (tests/io/make_dxf_fixtures.py) and by
// hand, read, mapped and rasterised.
#include "io/dxf_import.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "io/geometry_refine.hpp"
#include "io/import_error.hpp"
#include "io/rasterise.hpp"

namespace karvento {
namespace {

// Turns a film into text rows with the top row first, since j runs from film.rows − 1 down to 0,
// so the expected pictures below read as the drawing looks; each cell becomes the character
// kCellCharacters holds for its material code.
std::vector<std::string> Picture(const Film& film)
{
    std::vector<std::string> rows;
    for (int j = film.rows - 1; j >= 0; --j) {
        std::string row;
        for (int i = 0; i < film.columns; ++i) row += kCellCharacters[material_code(film.at(i, j))];
        rows.push_back(row);
    }
    return rows;
}

class DxfImport : public ::testing::Test {
protected:
    // Runs once for the whole suite: makes a temporary folder named by the process id and has the
    // Python script write every DXF fixture into it, so each test reads files by name through
    // Path.
    static void SetUpTestSuite()
    {
        folder_ = std::filesystem::temp_directory_path() / ("karvento-dxf-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        // KARVENTO_PYTHON and KARVENTO_FIXTURES are build macros; a non-zero exit status fails the
        // setup and prints the command.
        const std::string command = std::string(KARVENTO_PYTHON) + " " + KARVENTO_FIXTURES "/make_dxf_fixtures.py " + folder_.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }
    static std::string Path(const std::string& name) { return (folder_ / name).string(); }

    static MaterialMap Map(std::initializer_list<const char*> pairs)
    {
        MaterialMap map;
        for (const char* p : pairs) map.add(p);
        return map;
    }
    // Reads, maps and rasterises one fixture at the given pitch on a grid capped at 4000 × 4000
    // cells, returning the picture rows.
    static std::vector<std::string> Cells(const std::string& name, const MaterialMap& map, double pitch)
    {
        const Layout layout = MapGeometry(ReadDxfFile(Path(name)), map);
        return Picture(Rasterise(layout, GridOver(layout, pitch, 4000, 4000)).film);
    }

    // Shared by every test in the suite; it is set in SetUpTestSuite and removed in
    // TearDownTestSuite.
    static inline std::filesystem::path folder_;
};

// The L-bend's corner square is 1 − 2·ln 2/π squares: with arms of 2
// squares the drawn shape has 4.5587 squares.
TEST_F(DxfImport, LBendIsTwoArmsAndTheCornerSquare)
{
    const Layout layout = MapGeometry(ReadDxfFile(Path("lbend.dxf")), Map({"RES=1", "PLUS=+", "MINUS=-"}));
    const RasterGrid grid = GridOver(layout, 250, 4000, 4000);
    EXPECT_EQ(grid.columns, 14);
    EXPECT_EQ(grid.rows, 14);
    RefinementOptions options;
    options.tolerance = 1e-5;
    options.max_k = 16;
    // The tolerance is 1e-5 and max_k is 16.
    const RefinementResult r = RefineDrawing(layout, grid, Film().edge_conductance, options);
    // acos(−1) is π, so the corner adds 1 − 2·0.6931/3.1416 ≈ 0.5587 squares to the arms' 4.
    const double truth = 4 + 1 - 2 * std::log(2.0) / std::acos(-1.0);
    EXPECT_NEAR(r.estimate.r, truth, 1e-3);
    // The first level is off by more than 0.01 squares, so a pass here shows that the refinement,
    // not the raster, reaches the truth.
    EXPECT_GT(std::abs(r.levels[0].r - truth), 1e-2);  // the first raster alone is off
}

TEST_F(DxfImport, LayersUnitsHolesHatchesAndSolids)
{
    // 0.05 inch = 1270 µm cells; the drawing is 1.5 × 0.3 inch.
    const MaterialMap map = Map({"FILM=1", "WIDE=2", "HATCHED=1", "PAD=+", "SOLID=-"});
    // 30 characters × 6 rows of 1270 µm cells are 1.5 × 0.3 inch.
    EXPECT_EQ(Cells("layers.dxf", map, 1270),
              (std::vector<std::string>{"1111111111....2222..111111..--",
                                        "1111111111....2222..111111..--",
                                        "11......11....2222..11..11..--",
                                        "11..+...11....2222..11..11..--",
                                        "1111111111..222222..111111..--",
                                        "1111111111..222222..111111..--"}));
}

TEST_F(DxfImport, UnitsFromTheFileOrGiven)
{
    // All three files hold a square that reads 1000 wide, whatever unit the file declares or
    // lacks.
    for (const char* name : {"square_um.dxf", "square_mm.dxf", "square_none.dxf"}) {
        const Geometry g = ReadDxfFile(Path(name));
        ASSERT_EQ(g.shapes.size(), 1u) << name;
        const Box b = Bounds(g.shapes[0]);
        EXPECT_DOUBLE_EQ(b.width(), 1000) << name;
    }
    EXPECT_EQ(ReadDxfFile(Path("square_um.dxf")).units, "um");
    // A given unit overrides the file's: the millimetre square's side is 1 in the file, and read
    // as mil it becomes 25.4 µm.
    EXPECT_DOUBLE_EQ(Bounds(ReadDxfFile(Path("square_mm.dxf"), UnitFromName("mil")).shapes[0]).width(), 25.4);
    EXPECT_THROW(UnitFromName("furlong"), ImportError);
}

TEST_F(DxfImport, MissingMappingNamesTheLayer)
{
    try {
        // Only two layers are mapped, so the message lists the other three in a single error
        // rather than stopping at the first.
        Cells("layers.dxf", Map({"FILM=1", "WIDE=2"}), 1270);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.id, MessageId::ImportUnmapped);
        EXPECT_EQ(std::string(e.what()), "no material is given for layer 'HATCHED', layer 'PAD', layer 'SOLID'");
        EXPECT_EQ(e.text(Language::German), "Keine Zuordnung zu einem Material für Ebene „HATCHED“, Ebene „PAD“, Ebene „SOLID“.");
    }
    // '*' gives every other layer a material.
    EXPECT_NO_THROW(Cells("layers.dxf", Map({"FILM=1", "*=2"}), 1270));
}

TEST_F(DxfImport, EmptyAndHugeDrawingsAreRefused)
{
    try {
        // With every layer mapped, the empty file fails for lack of shapes; huge.dxf at a 10 µm
        // pitch fails for needing more than the grid cap.
        Cells("empty.dxf", Map({"*=1"}), 10);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.id, MessageId::ImportNoShapes);
    }
    try {
        Cells("huge.dxf", Map({"*=1"}), 10);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.id, MessageId::ImportGridTooLarge);
    }
}

TEST_F(DxfImport, BulgesDrawArcs)
{
    const Geometry g = ReadDxfFile(Path("bulge.dxf"));
    ASSERT_EQ(g.shapes.size(), 1u);
    // The bulged polyline must enclose π·1e6, a disc of radius 1000, to within 1e-4 of that.
    EXPECT_NEAR(std::abs(SignedArea(g.shapes[0].rings[0])), std::acos(-1.0) * 1e6, 1e-4 * 1e6);
}

// Text that dxflib would choke on or size its arrays by is refused first.
TEST(DxfText, MalformedInputIsRefused)
{
    // Fails the test if the text is read; otherwise compares the message id, printing the first 40
    // characters of the text.
    const auto refused = [](const std::string& text, MessageId id) {
        try {
            ReadDxf(text);
            ADD_FAILURE() << text.substr(0, 40);
        } catch (const ImportError& e) {
            EXPECT_EQ(e.id, id) << e.what();
        }
    };
    refused("AutoCAD Binary DXF\r\n\x1a", MessageId::ImportDxfBinary);
    refused("0\nSECTION\n" + std::string(2000, 'x') + "\n", MessageId::ImportDxfLineTooLong);
    // Vertex counts of 900 million and 2 billion are refused before anything is sized by them.
    refused("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\nA\n90\n900000000\n70\n1\n0\nENDSEC\n0\nEOF\n", MessageId::ImportDxfCount);
    refused("0\nSECTION\n2\nENTITIES\n0\nSPLINE\n73\n2000000000\n0\nENDSEC\n0\nEOF\n", MessageId::ImportDxfCount);
    // The explicit length of 11 keeps the embedded NUL, which constructing from the literal alone
    // would cut off.
    refused(std::string("0\nSEC\0TION\n", 11), MessageId::ImportDxfUnreadable);
    // Plain nonsense reads as a drawing without shapes.
    EXPECT_TRUE(ReadDxf("hello\nworld\n").shapes.empty());
    EXPECT_TRUE(ReadDxf("").shapes.empty());
}

TEST(DxfText, HandWrittenPolylineAndCircle)
{
    const std::string text =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nPOLYLINE\n8\nP\n66\n1\n70\n1\n"
        "0\nVERTEX\n8\nP\n10\n0\n20\n0\n0\nVERTEX\n8\nP\n10\n2\n20\n0\n0\nVERTEX\n8\nP\n10\n2\n20\n1\n"
        "0\nSEQEND\n"
        "0\nCIRCLE\n8\nC\n10\n5\n20\n5\n40\n1\n"
        "0\nENDSEC\n0\nEOF\n";
    const Geometry g = ReadDxf(text, 1);
    ASSERT_EQ(g.shapes.size(), 2u);
    EXPECT_EQ(g.shapes[0].keys[0].name, "P");
    // The closed polyline (70 = 1) runs (0,0), (2,0), (2,1) counterclockwise, a triangle of area
    // 2·1/2 = 1; the circle's polygon comes within 1e-4 of π.
    EXPECT_DOUBLE_EQ(SignedArea(g.shapes[0].rings[0]), 1.0);
    EXPECT_EQ(g.shapes[1].keys[0].name, "C");
    EXPECT_NEAR(SignedArea(g.shapes[1].rings[0]), std::acos(-1.0), 1e-4);
}

}  // namespace
}  // namespace karvento
