// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "drawing/views.hpp"
#include "drawing_support.hpp"

namespace karvento {
namespace {

// An electrode cell, or a terminal's (A … H), which the view draws alike.
bool IsElectrode(const Arrangement& arrangement, const GridGeometry& grid, int i, int j)
{
    if (i < 0 || j < 0 || i >= grid.nx || j >= grid.ny) return false;
    const Material m = arrangement.quad[i][j];
    return m == Material::Plus || m == Material::Minus || (material_code(m) >= 5 && material_code(m) <= 12);
}

class NetworkTest : public DrawingTest {
protected:
    // Draws the view, failing the test on any error report.
    void Draw()
    {
        ASSERT_TRUE(DrawNetwork(canvas, a, g, colours, [](const std::string& m) { ADD_FAILURE() << m; }));
    }
    int q() const { return g.raster / 4; }
    int e() const { return g.raster / 8; }
    // A symbol is there when one of the two long outlines of its body is
    // black half-way along it; at most one of them can lie under a fill.
    bool VerticalSymbol(int a, int j) const
    {
        const int x = g.grid_left + a * g.raster, y = g.grid_bottom - (j + 1) * g.raster + 2 * q();
        return canvas.pixel(x - e(), y) == kBlack || canvas.pixel(x + e(), y) == kBlack;
    }
    bool HorizontalSymbol(int i, int b) const
    {
        const int x = g.grid_left + i * g.raster + 2 * q(), y = g.grid_bottom - b * g.raster;
        return canvas.pixel(x, y - e()) == kBlack || canvas.pixel(x, y + e()) == kBlack;
    }
    int CountVertical() const
    {
        int n = 0;
        for (int a = 0; a <= g.nx; ++a)
            for (int j = 0; j < g.ny; ++j) n += VerticalSymbol(a, j);
        return n;
    }
    int CountHorizontal() const
    {
        int n = 0;
        for (int i = 0; i < g.nx; ++i)
            for (int b = 0; b <= g.ny; ++b) n += HorizontalSymbol(i, b);
        return n;
    }
    Colour CellCentre(int i, int j) const
    {
        return canvas.pixel(g.grid_left + i * g.raster + g.raster / 2, g.grid_bottom - j * g.raster - g.raster / 2);
    }
    // Every side carries a symbol exactly when no cell it borders is an
    // electrode; electrode cells are filled, the others stay white.
    void ExpectNetworkOf(const std::string& what) const
    {
        for (int x = 0; x <= g.nx; ++x)
            for (int j = 0; j < g.ny; ++j)
                EXPECT_EQ(VerticalSymbol(x, j), !IsElectrode(a, g, x - 1, j) && !IsElectrode(a, g, x, j))
                    << what << " vertical side " << x << "," << j;
        for (int i = 0; i < g.nx; ++i)
            for (int b = 0; b <= g.ny; ++b)
                EXPECT_EQ(HorizontalSymbol(i, b), !IsElectrode(a, g, i, b - 1) && !IsElectrode(a, g, i, b))
                    << what << " horizontal side " << i << "," << b;
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j)
                EXPECT_EQ(CellCentre(i, j),
                          IsElectrode(a, g, i, j) ? colours.material_colour[material_code(a.quad[i][j])] : kWhite)
                    << what << " cell " << i << "," << j;
    }
};

TEST_F(NetworkTest, AllInsulatorGridHasEverySymbolAndNoFill)
{
    LayoutCells(40, 3, 2);
    Draw();
    EXPECT_EQ(CountVertical(), 8);
    EXPECT_EQ(CountHorizontal(), 9);
    ExpectNetworkOf("insulator");
    EXPECT_EQ(canvas.brush.style, BrushStyle::Clear);
}

TEST_F(NetworkTest, SidesNextToElectrodesCarryNoSymbol)
{
    LayoutCells(40, 4, 3);
    a.quad[1][1] = Material::Plus;  // surrounded by insulator
    a.quad[3][0] = Material::Minus; // row 0: the cell (3, 1) above it is not an electrode
    a.quad[0][2] = Material::Plus;  // column 0 ...
    a.quad[2][2] = Material::Minus; // ... and (1, 2) between two electrodes
    Draw();
    ExpectNetworkOf("fixed");
    EXPECT_FALSE(VerticalSymbol(1, 2));
    EXPECT_FALSE(VerticalSymbol(2, 2));
    EXPECT_FALSE(HorizontalSymbol(1, 2));  // above the Plus cell (1, 1)
    EXPECT_TRUE(HorizontalSymbol(1, 3));
}

TEST_F(NetworkTest, RandomArrangementsFollowTheElectrodeRule)
{
    std::mt19937 random(12345);
    LayoutCells(40, 7, 5);
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j) a.quad[i][j] = static_cast<Material>(random() % kMaterialCount);
        Draw();
        ExpectNetworkOf("round " + std::to_string(round));
    }
}

// The fill covers the cell's own sides; the node marks of the neighbours'
// symbols stick out of it at the four corners.
TEST_F(NetworkTest, ElectrodeFillCoversItsCellAndLeavesNodeMarksOutside)
{
    LayoutCells(40, 3, 3);
    a.quad[1][1] = Material::Plus;
    Draw();
    const int x = g.grid_left + 40, y = g.grid_bottom - 40;  // lower-left corner of the cell
    EXPECT_EQ(CountColour(canvas, colours.material_colour[1], x, y - 41, x + 40, y - 1), 41 * 41);
    EXPECT_EQ(CountColour(canvas, colours.material_colour[1], x - 1, y - 42, x + 41, y), 41 * 41);
    EXPECT_EQ(canvas.pixel(x - 1, y), kBlack);   // node mark, left and
    EXPECT_EQ(canvas.pixel(x, y + 1), kBlack);   // lower outline
    EXPECT_EQ(canvas.pixel(x, y), kWhite);       // its centre on the corner
    EXPECT_EQ(canvas.pixel(x - 1, y - 41), kBlack);  // upper-left corner's mark
    EXPECT_EQ(canvas.pixel(x + 41, y - 40), kBlack); // upper-right corner's mark
}

TEST_F(NetworkTest, DarkSchemeKeepsWhiteAreaBlackFrameAndSymbols)
{
    UseScheme(false);
    LayoutCells(40, 3, 2);
    a.quad[0][0] = Material::Plus;
    a.quad[2][1] = Material::Minus;
    Draw();
    ExpectNetworkOf("dark");
    EXPECT_EQ(CellCentre(0, 0), (Colour{255, 0, 0}));
    EXPECT_EQ(CellCentre(2, 1), (Colour{0, 0, 255}));
    const int w = g.area_right, h = g.area_bottom;
    EXPECT_EQ(CountColour(canvas, kBlack, 0, 0, w - 1, 0), w);
    EXPECT_EQ(CountColour(canvas, kBlack, 0, h - 1, w - 1, h - 1), w);
    // Nothing but white, black and the two fills.
    const int white = CountColour(canvas, kWhite, 0, 0, w - 1, h - 1);
    const int black = CountColour(canvas, kBlack, 0, 0, w - 1, h - 1);
    EXPECT_EQ(white + black + 2 * 41 * 41, w * h);
}

TEST_F(NetworkTest, VerticalSymbolAtRaster20)
{
    Canvas c(60, 60, kGrey);
    DrawResistor(c, 20, 30, 30, true, kBlack);
    EXPECT_EQ(Picture(c, 27, 28, 33, 52),
              ".......\n"
              "..BBB..\n"
              "..BWB..\n"
              "..BBB..\n"
              "...B...\n"
              "...B...\n"
              "...B...\n"
              ".BBBBB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BWWWB.\n"
              ".BBBBB.\n"
              "...B...\n"
              "...B...\n"
              "...B...\n"
              "..BBB..\n"
              "..BWB..\n"
              "..BBB..\n"
              ".......\n");
    EXPECT_EQ(CountColour(c, kGrey, 0, 0, 59, 59), 3600 - 2 * 9 - 6 - 5 * 11);
    EXPECT_EQ(c.pen.colour, kBlack);
    EXPECT_EQ(c.brush.style, BrushStyle::Clear);
}

TEST_F(NetworkTest, HorizontalSymbolAtRaster40)
{
    Canvas c(80, 40, kGrey);
    DrawResistor(c, 40, 20, 20, false, Colour{0, 0, 0});
    EXPECT_EQ(Picture(c, 18, 14, 62, 26),
              ".............................................\n"
              "............BBBBBBBBBBBBBBBBBBBBB............\n"
              "............BWWWWWWWWWWWWWWWWWWWB............\n"
              "............BWWWWWWWWWWWWWWWWWWWB............\n"
              "............BWWWWWWWWWWWWWWWWWWWB............\n"
              ".BBB........BWWWWWWWWWWWWWWWWWWWB........BBB.\n"
              ".BWBBBBBBBBBBWWWWWWWWWWWWWWWWWWWBBBBBBBBBBWB.\n"
              ".BBB........BWWWWWWWWWWWWWWWWWWWB........BBB.\n"
              "............BWWWWWWWWWWWWWWWWWWWB............\n"
              "............BWWWWWWWWWWWWWWWWWWWB............\n"
              "............BWWWWWWWWWWWWWWWWWWWB............\n"
              "............BBBBBBBBBBBBBBBBBBBBB............\n"
              ".............................................\n");
}

TEST_F(NetworkTest, InvalidCellIsReportedAndStopsTheDrawing)
{
    LayoutCells(40, 3, 2);
    a.quad[1][0] = static_cast<Material>(kMaterialCount);
    std::vector<std::string> reports;
    EXPECT_FALSE(DrawNetwork(canvas, a, g, colours, [&](const std::string& m) { reports.push_back(m); }));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Bei i = 1  und  j = 0 ist der Wert  quad[i,j] = 13 unzulässig!\r\r");
    // The vertical pass was complete; the horizontal one stopped at (1, 0).
    EXPECT_EQ(CountVertical(), 8);
    EXPECT_TRUE(HorizontalSymbol(0, 0));
    EXPECT_TRUE(HorizontalSymbol(0, 2));
    EXPECT_FALSE(HorizontalSymbol(1, 0));
    EXPECT_FALSE(HorizontalSymbol(2, 2));
}

}  // namespace
}  // namespace karvento
