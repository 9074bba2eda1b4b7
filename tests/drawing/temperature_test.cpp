// SPDX-License-Identifier: GPL-3.0-or-later
// The temperature view: every cell of the substrate by its temperature, the
// film's edges, the hottest cell and the heated zone outlined, the colour
// bar in degrees Celsius with the decimals its range needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "drawing/cells.hpp"
#include "drawing/density.hpp"
#include "drawing/temperature.hpp"
#include "drawing_support.hpp"
#include "model/arrangement_file.hpp"

namespace karvento {
namespace {

class TemperatureTest : public DrawingTest {
protected:
    // A strip of material 1 across a 6 × 4 grid, its temperature rising
    // from left to right, the hottest cell (4, 2).
    void SetUp() override
    {
        const ArrangementFile file = ParseArrangement("raster 20\n......\n.+11-.\n.+11-.\n......\n", "test.kvt");
        a = ToArrangement(file);
        g = GeometryForGrid(file.columns, file.rows, file.raster);
        canvas = Canvas(g.area_right, g.area_bottom);
        LayoutGrid(canvas, GridGeometry{}, g, colours);
        map = TemperatureMap{g.nx, g.ny, std::vector<double>(static_cast<std::size_t>(g.nx * g.ny)), 4, 2};
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j) map.temperature_c[static_cast<std::size_t>(i * g.ny + j)] = 25.0 + i;
        map.temperature_c[static_cast<std::size_t>(4 * g.ny + 2)] = 40.0;
    }
    int Left(int i) const { return g.grid_left + i * g.raster; }
    int Top(int j) const { return g.grid_bottom - (j + 1) * g.raster; }
    Colour Inside(int i, int j) const { return canvas.pixel(Left(i) + g.raster / 2, Top(j) + g.raster / 2); }

    TemperatureMap map;
};

TEST_F(TemperatureTest, CellsByTemperatureTheFilmsEdgesAndTheHottestCell)
{
    const DensityRange range = TemperatureRangeOf(map);
    EXPECT_EQ(range.low, 25.0);
    EXPECT_EQ(range.high, 40.0);
    DrawTemperatureWithZone(canvas, a, g, colours, map, CellRect{1, 1, 2, 2});
    // The insulator is substrate too: it has the colour of its temperature.
    EXPECT_EQ(Inside(0, 0), DensityColour(range, 25.0));
    EXPECT_EQ(Inside(5, 3), DensityColour(range, 30.0));
    EXPECT_EQ(Inside(3, 1), DensityColour(range, 28.0));
    // The hottest cell in magenta on its grid lines and one pixel inside.
    EXPECT_EQ(canvas.pixel(Left(4), Top(2) + g.raster / 2), kHotSpotOutline);
    EXPECT_EQ(canvas.pixel(Left(4) + 1, Top(2) + g.raster / 2), kHotSpotOutline);
    // The zone's outline around cells 1..2 × 1..2.
    EXPECT_EQ(canvas.pixel(Left(1), Top(1) + g.raster / 2), kZoneOutline);
    EXPECT_EQ(canvas.pixel(Left(3), Top(2) + g.raster / 2), kZoneOutline);
    // The film ends between rows 2 and 3: its top edge in the frame colour,
    // where the grid line between two film cells stays dotted.
    int edge = 0, between = 0;
    for (int x = Left(3) + 1; x < Left(4); ++x) {
        edge += canvas.pixel(x, Top(2)) == colours.frame_colour;
        between += canvas.pixel(x, Top(1)) == colours.frame_colour;
    }
    EXPECT_EQ(edge, g.raster - 1);
    EXPECT_LT(between, g.raster - 1);
}

TEST_F(TemperatureTest, AMapOfAnotherGridIsRefused)
{
    map.columns = g.nx + 1;
    EXPECT_THROW(DrawTemperature(canvas, a, g, colours, map, TemperatureRangeOf(map)), std::invalid_argument);
}

// The bar's numbers tell the ticks apart: a heater's range may be a tenth of
// a degree wide at 120 °C.
TEST_F(TemperatureTest, TheBarsDecimalsFollowTheRange)
{
    struct Case {
        double low, high;
        int decimals;
    };
    for (const Case& c : {Case{25, 80, 0}, Case{42.3, 43.3, 1}, Case{120.16, 120.30, 2}, Case{25, 25.0001, 5}}) {
        const BarUnit unit = CelsiusUnit(DensityRange{DensityScale::Linear, c.low, c.high});
        EXPECT_EQ(unit.decimals, c.decimals) << c.low << " to " << c.high;
        EXPECT_EQ(unit.caption, "\u00b0C");
    }
    Recorder shapes(kColourBarStripWidth, 300);
    DrawColourBar(shapes, colours, DensityRange{DensityScale::Linear, 120.16, 120.30},
                  CelsiusUnit(DensityRange{DensityScale::Linear, 120.16, 120.30}));
    std::vector<std::string> texts;
    for (const Shape& s : shapes.recording().shapes)
        if (const auto* t = std::get_if<TextShape>(&s)) texts.push_back(t->text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "120.16"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "120.30"), texts.end());
}

// The picture is the area as drawn and the bar beside it, in pixels and in
// shapes alike.
TEST_F(TemperatureTest, PictureIsTheAreaWithTheBarToItsRight)
{
    const Canvas picture = RenderTemperatureView(a, g, colours, map);
    ASSERT_EQ(picture.width(), g.area_right + kColourBarStripWidth);
    ASSERT_EQ(picture.height(), g.area_bottom);
    DrawTemperature(canvas, a, g, colours, map, TemperatureRangeOf(map));
    int differences = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < g.area_right; ++x) differences += picture.pixel(x, y) != canvas.pixel(x, y);
    EXPECT_EQ(differences, 0);
    const Recording shapes = RecordTemperatureView(a, g, colours, map);
    EXPECT_EQ(shapes.width, picture.width());
    EXPECT_EQ(shapes.height, picture.height());
}

}  // namespace
}  // namespace karvento
