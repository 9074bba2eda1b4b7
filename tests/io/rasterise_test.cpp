// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/rasterise.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/import_error.hpp"
#include "layouts.hpp"

namespace karvento {
namespace {

using testing::Filled;
using testing::Rect;

// The film as rows of material characters, the top row first.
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

std::vector<std::string> Rasterised(const Layout& layout, double pitch)
{
    return Picture(Rasterise(layout, GridOver(layout, pitch, 4000, 4000)).film);
}

TEST(Rasterise, GridCoversTheShapesInWholeCells)
{
    Layout layout;
    layout.shapes.push_back(Filled(Rect(100, 200, 400, 250), Material::Wid1));
    const RasterGrid grid = GridOver(layout, 50, 4000, 4000);
    EXPECT_EQ(grid.x0, 100);
    EXPECT_EQ(grid.y0, 200);
    EXPECT_EQ(grid.columns, 6);
    EXPECT_EQ(grid.rows, 1);
    // A size a hair above whole cells (rounding in a file) stays whole.
    layout.shapes[0].rings[0][1].x = 400 + 1e-10;
    EXPECT_EQ(GridOver(layout, 50, 4000, 4000).columns, 6);
    // 0.1 µm cells: 3000 × 500 ≤ 4000 × 4000, but not 2000 columns.
    EXPECT_EQ(GridOver(layout, 0.1, 4000, 4000).columns, 3000);
    EXPECT_THROW(GridOver(layout, 0.1, 2000, 4000), ImportError);
}

TEST(Rasterise, RefusesBadPitchHugeAndNonFiniteDrawings)
{
    Layout layout;
    layout.shapes.push_back(Filled(Rect(0, 0, 100, 100), Material::Wid1));
    for (double pitch : {0.0, -1.0, std::nan(""), 1.0 / 0.0}) {
        try {
            GridOver(layout, pitch, 4000, 4000);
            ADD_FAILURE() << pitch;
        } catch (const ImportError& e) {
            EXPECT_EQ(e.id, MessageId::AnalysisCellSize);
        }
    }
    layout.shapes.push_back(Filled(Rect(0, 0, 1e300, 100), Material::Wid2));
    try {
        GridOver(layout, 1, 4000, 4000);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.id, MessageId::ImportGridTooLarge);
        EXPECT_NE(std::string(e.what()).find("1e+300 x 100 um"), std::string::npos) << e.what();
    }
    layout.shapes[1].rings[0][2].y = std::nan("");
    EXPECT_THROW(GridOver(layout, 1, 4000, 4000), ImportError);
}

// The largest part of a cell decides; uncovered area is insulator; a tie
// goes to the conductor, an electrode before a resistance material.
TEST(Rasterise, LargestAreaWinsAndTiesGoToTheConductor)
{
    Layout layout;
    layout.extent.add({0, 0});
    layout.extent.add({400, 100});
    layout.shapes.push_back(Filled(Rect(0, 0, 60, 100), Material::Wid1));     // cell 0: 60 %
    layout.shapes.push_back(Filled(Rect(100, 0, 140, 100), Material::Wid1));  // cell 1: 40 %
    layout.shapes.push_back(Filled(Rect(200, 0, 250, 100), Material::Wid2));  // cell 2: a tie with insulator
    layout.shapes.push_back(Filled(Rect(300, 0, 350, 100), Material::Wid2));  // cell 3: a tie of film and electrode
    layout.shapes.push_back(Filled(Rect(350, 0, 400, 100), Material::Minus));
    EXPECT_EQ(Rasterised(layout, 100), (std::vector<std::string>{"1.2-"}));
}

TEST(Rasterise, TriangleCornersByArea)
{
    // The diagonal of a 2 × 2 cell square: cells on it are half covered
    // (a tie: film), cells above are empty, below full.
    Layout layout;
    layout.shapes.push_back({{{{0, 0}, {300, 0}, {0, 300}}}, FillRule::NonZero, Material::Wid1});
    EXPECT_EQ(Rasterised(layout, 100), (std::vector<std::string>{"1..", "11.", "111"}));
}

TEST(Rasterise, LaterShapesCoverEarlierOnes)
{
    Layout layout;
    layout.shapes.push_back(Filled(Rect(0, 0, 500, 100), Material::Wid1));
    layout.shapes.push_back(Filled(Rect(100, 0, 300, 100), Material::Wid2));
    layout.shapes.push_back(Filled(Rect(200, 0, 400, 100), Material::Iso));
    EXPECT_EQ(Rasterised(layout, 100), (std::vector<std::string>{"12..1"}));
}

TEST(Rasterise, HolesByFillRule)
{
    const Ring outer = Rect(0, 0, 500, 300), inner = Rect(100, 100, 400, 200);
    Ring reversed(inner.rbegin(), inner.rend());
    Layout layout;
    // Even-odd: the inner ring is a hole whichever way it runs.
    layout.shapes.push_back({{outer, inner}, FillRule::EvenOdd, Material::Wid1});
    EXPECT_EQ(Rasterised(layout, 100), (std::vector<std::string>{"11111", "1...1", "11111"}));
    // Nonzero: a hole only when it runs the other way round.
    layout.shapes[0] = {{outer, reversed}, FillRule::NonZero, Material::Wid1};
    EXPECT_EQ(Rasterised(layout, 100), (std::vector<std::string>{"11111", "1...1", "11111"}));
    layout.shapes[0] = {{outer, inner}, FillRule::NonZero, Material::Wid1};
    EXPECT_EQ(Rasterised(layout, 100), (std::vector<std::string>{"11111", "11111", "11111"}));
    // What lies beneath shows through a hole.
    layout.shapes.insert(layout.shapes.begin(), Filled(Rect(0, 0, 500, 300), Material::Wid2));
    layout.shapes[1] = {{outer, inner}, FillRule::EvenOdd, Material::Wid1};
    EXPECT_EQ(Rasterised(layout, 100), (std::vector<std::string>{"11111", "12221", "11111"}));
}

// An electrode thinner than half a cell wins no cell by area but keeps
// the one it covers most; a film never does.
TEST(Rasterise, ThinElectrodeKeepsOneCell)
{
    Layout layout;
    layout.shapes.push_back(Filled(Rect(0, 0, 500, 300), Material::Wid1));
    layout.shapes.push_back(Filled(Rect(0, 0, 20, 300), Material::Plus));
    layout.shapes.push_back(Filled(Rect(0, 140, 30, 190), Material::Plus));   // most of it in the middle row
    layout.shapes.push_back(Filled(Rect(480, 0, 500, 300), Material::Minus));
    layout.shapes.push_back(Filled(Rect(200, 0, 210, 300), Material::Wid2));
    const Raster r = Rasterise(layout, GridOver(layout, 100, 4000, 4000));
    EXPECT_EQ(Picture(r.film), (std::vector<std::string>{"11111", "+1111", "1111-"}));
    ASSERT_EQ(r.kept.size(), 2u);
    EXPECT_EQ(r.kept[0].material, Material::Plus);
    EXPECT_EQ(r.kept[0].row, 1);
    EXPECT_EQ(r.kept[1].material, Material::Minus);
    EXPECT_EQ(r.kept[1].column, 4);
}

// Layers mapped to the lettered terminals: a strip with a tap of its own
// letter in the middle, thinner than half a cell, which keeps the cell it
// covers most; the exported layer name maps back without a mapping.
TEST(Rasterise, LayersMappedToTerminalLetters)
{
    const auto shape = [](Ring ring, const char* layer) { return Shape{{std::move(ring)}, FillRule::NonZero, {{KeyKind::Layer, layer}}}; };
    Geometry geometry;
    geometry.shapes = {shape(Rect(0, 0, 500, 100), "FILM"), shape(Rect(0, 0, 100, 100), "LEFT"),
                       shape(Rect(400, 0, 500, 100), "RIGHT"), shape(Rect(240, 60, 260, 100), "TAP"),
                       shape(Rect(0, 100, 100, 200), "terminal_H")};
    MaterialMap map;
    for (const char* pair : {"FILM=1", "LEFT=A", "RIGHT=-", "TAP=B"}) map.add(pair);
    const Raster r = Rasterise(MapGeometry(geometry, map), GridOver(MapGeometry(geometry, map), 100, 4000, 4000));
    EXPECT_EQ(Picture(r.film), (std::vector<std::string>{"H....", "A1B1-"}));
    ASSERT_EQ(r.kept.size(), 1u);
    EXPECT_EQ(r.kept[0].material, Material::TerminalB);
    EXPECT_EQ(r.kept[0].column, 2);

    // Only the file's characters name a material; the message lists them.
    for (const char* bad : {"TAP=I", "TAP=a", "TAP=AB"}) {
        try {
            map.add(bad);
            ADD_FAILURE() << bad;
        } catch (const ImportError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("bad mapping '") + bad + "': expected KEY=MATERIAL with MATERIAL one of . + - 1 2 A B C D E F G H");
        }
    }
}

// The same shape rasterised anew with smaller cells, not split cells: a
// rectangle 150 µm wide is 2 cells of 100 µm (a tie rounds up) but 3 of
// 50 µm.
TEST(Rasterise, RefinedGridRasterisesTheDrawingAgain)
{
    Layout layout;
    layout.extent.add({0, 0});
    layout.extent.add({400, 100});
    layout.shapes.push_back(Filled(Rect(0, 0, 150, 100), Material::Wid1));
    const RasterGrid grid = GridOver(layout, 100, 4000, 4000);
    EXPECT_EQ(Picture(Rasterise(layout, grid).film), (std::vector<std::string>{"11.."}));
    EXPECT_EQ(Picture(Rasterise(layout, Refined(grid, 2)).film), (std::vector<std::string>{"111.....", "111....."}));
}

}  // namespace
}  // namespace karvento
