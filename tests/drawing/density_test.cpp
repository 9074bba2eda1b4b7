// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/exact_film.hpp"
#include "drawing/colour_map.hpp"
#include "drawing/density.hpp"
#include "drawing/views.hpp"
#include "drawing_support.hpp"
#include "model/arrangement_file.hpp"

namespace karvento {
namespace {

constexpr Colour kTop{253, 231, 37};  // the last colour of viridis

// An arrangement from the text of a file, on the drawing area of its grid.
class DensityTest : public DrawingTest {
protected:
    void Load(const std::string& text)
    {
        const ArrangementFile file = ParseArrangement(text, "test.kvt");
        a = ToArrangement(file);
        g = GeometryForGrid(file.columns, file.rows, file.raster);
        canvas = Canvas(g.area_right, g.area_bottom);
        LayoutGrid(canvas, GridGeometry{}, g, colours);
    }
    // The current field of the exact calculation.
    CurrentField Solve()
    {
        EXPECT_EQ(Calc(), CalcOutcome::Success);
        const Film film = FilmOf(a, g.nx, g.ny);
        const AnalysisResult<CurrentField> field = ComputeCurrentField(film, CornerPotentials(sol, film));
        EXPECT_TRUE(field.ok());
        return field ? *field : CurrentField{};
    }
    // The region view of the same arrangement on a fresh area.
    Canvas Regions() const
    {
        Canvas regions(g.area_right, g.area_bottom);
        LayoutGrid(regions, GridGeometry{}, g, colours);
        DrawRegions(regions, a, g, colours);
        return regions;
    }
    int Left(int i) const { return g.grid_left + i * g.raster; }
    int Top(int j) const { return g.grid_bottom - (j + 1) * g.raster; }  // its top grid line
    // Pixels of cell (i, j) two or more pixels inside its grid lines.
    int CountInside(int i, int j, Colour c) const
    {
        return CountColour(canvas, c, Left(i) + 2, Top(j) + 2, Left(i) + g.raster - 2, Top(j) + g.raster - 2);
    }
    int InsideSize() const { return (g.raster - 3) * (g.raster - 3); }
    bool IsResistive(int i, int j) const { return a.quad[i][j] == Material::Wid1 || a.quad[i][j] == Material::Wid2; }
    // Whether pixel (x, y) is one a resistive cell paints: its square with the
    // grid lines around it and the row above.
    bool InResistiveCell(int x, int y) const
    {
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j)
                if (IsResistive(i, j) && x >= Left(i) && x <= Left(i) + g.raster && y >= Top(j) - 1 &&
                    y <= Top(j) + g.raster)
                    return true;
        return false;
    }
    // The box around all pixels of colour c: left, top, right, bottom.
    std::vector<int> BoxOf(Colour c) const
    {
        std::vector<int> box{canvas.width(), canvas.height(), -1, -1};
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (canvas.pixel(x, y) == c)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
        return box;
    }
};

// A straight strip between full-height electrodes carries the same density
// in every cell: all of them take the top colour of a linear map. Outside
// the resistive cells the view is the region view: the electrodes with their
// signs, the insulator in the background colour, the dotted grid.
TEST_F(DensityTest, UniformStripIsAllTopColourAndElsewhereLikeTheRegionView)
{
    for (const bool light : {true, false}) {
        UseScheme(light);
        Load("raster 20\n........\n.+1111-.\n.+1111-.\n.+1111-.\n........\n");
        const CurrentField field = Solve();
        DrawDensity(canvas, a, g, colours, field, DensityRangeOf(a, field, DensityScale::Linear));
        for (int i = 2; i <= 5; ++i)
            for (int j = 1; j <= 3; ++j) EXPECT_EQ(CountInside(i, j, kTop), InsideSize()) << i << "," << j;
        const Canvas regions = Regions();
        int differences = 0, compared = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (!InResistiveCell(x, y)) {
                    ++compared;
                    differences += canvas.pixel(x, y) != regions.pixel(x, y);
                }
        EXPECT_EQ(differences, 0) << light;
        EXPECT_GT(compared, canvas.width() * canvas.height() / 2);
        EXPECT_GT(CountColour(canvas, colours.frame_colour, Left(1) + 2, Top(1) + 2, Left(1) + 18, Top(1) + 18), 5)
            << "the sign of the Plus cell";
    }
}

// Each resistive cell takes the colour of its own density, on either scale,
// and only the cell of field.peak_current is outlined: two rings of
// kHotSpotOutline on its grid lines and just inside them.
TEST_F(DensityTest, CellColoursFromTheirDensitiesAndTheHotSpotOutline)
{
    Load("raster 20\n.......\n.+1212-\n.......\n");
    CurrentField field;
    field.columns = g.nx;
    field.rows = g.ny;
    field.cells.resize(static_cast<std::size_t>(g.nx * g.ny));
    const double densities[] = {0.1, 1.0, 0.01, 0.001};  // cells (2..5, 1)
    for (int k = 0; k < 4; ++k) field.cells[static_cast<std::size_t>((2 + k) * g.ny + 1)].j = densities[k];
    field.peak_current = HotSpot{3, 1, 1.0L, 2.0L};
    for (const bool light : {true, false}) {
        UseScheme(light);
        for (const auto& [scale, entries] : {std::pair{DensityScale::Linear, std::vector<int>{26, 255, 3, 0}},
                                             std::pair{DensityScale::Logarithmic, std::vector<int>{170, 255, 85, 0}}}) {
            DrawDensity(canvas, a, g, colours, field, DensityRangeOf(a, field, scale));
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(CountInside(2 + k, 1, ViridisEntry(entries[static_cast<std::size_t>(k)])), InsideSize())
                    << k << (light ? " light" : " dark");
            // Both rings whole, nothing else in their colour.
            const int x = Left(3), y = Top(1), r = g.raster;
            const int ring_pixels = 4 * r + 4 * (r - 2);
            EXPECT_EQ(CountColour(canvas, kHotSpotOutline, x, y, x + r, y + r) -
                          CountColour(canvas, kHotSpotOutline, x + 2, y + 2, x + r - 2, y + r - 2),
                      ring_pixels);
            EXPECT_EQ(CountColour(canvas, kHotSpotOutline, 0, 0, canvas.width() - 1, canvas.height() - 1), ring_pixels);
        }
    }
}

// The current crowds into the inner corner of a bend: the outlined cell is
// one of the three that touch it.
TEST_F(DensityTest, HotSpotOfABendTouchesItsInnerCorner)
{
    // Vertical leg columns 1..3 from the Plus row down to the horizontal leg,
    // rows 1..3, which runs right to the Minus column. Inner corner: grid
    // corner (4, 4).
    Load("raster 20\n"
         ".+++......\n"
         ".111......\n"
         ".111......\n"
         ".111......\n"
         ".11111111-\n"
         ".11111111-\n"
         ".11111111-\n"
         "..........\n");
    const CurrentField field = Solve();
    ASSERT_TRUE(field.peak_current);
    DrawDensity(canvas, a, g, colours, field, DensityRangeOf(a, field, DensityScale::Linear));
    const std::vector<int> box = BoxOf(kHotSpotOutline);
    const int corner_x = g.grid_left + 4 * g.raster, corner_y = g.grid_bottom - 4 * g.raster;
    EXPECT_EQ(box[2] - box[0], g.raster);
    EXPECT_EQ(box[3] - box[1], g.raster);
    EXPECT_TRUE(box[0] == corner_x || box[2] == corner_x) << box[0] << " " << box[2];
    EXPECT_TRUE(box[1] == corner_y || box[3] == corner_y) << box[1] << " " << box[3];
    // It is the cell of the field's peak.
    EXPECT_EQ(box[0], Left(field.peak_current->column));
    EXPECT_EQ(box[1], Top(field.peak_current->row));
}

// A strip of material 1 then material 2 (5 ohm per square) in series: both
// carry the same |J| (the first cell in column-major order, of material 1,
// wins the tie), but material 2 dissipates five times the power. Shown by
// power, every material-2 cell takes the top colour, every material-1 cell
// the colour of a fifth of the range, and the outline sits on material 2;
// shown by |J| it sits on the cell of the largest |J|.
TEST_F(DensityTest, PowerViewColoursByPowerAndOutlinesTheHotSpotByPower)
{
    Load("raster 20\nsheet1 1\nsheet2 5\n...........\n.+11112222-\n.+11112222-\n...........\n");
    const CurrentField field = Solve();
    ASSERT_TRUE(field.peak_current && field.peak_power);
    const auto outlined = [&] {
        const std::vector<int> box = BoxOf(kHotSpotOutline);
        EXPECT_EQ(box[2] - box[0], g.raster);
        for (int i = 0; i < g.nx; ++i)
            for (int j = 0; j < g.ny; ++j)
                if (box[0] == Left(i) && box[1] == Top(j)) return std::pair{i, j};
        return std::pair{-1, -1};
    };
    for (const DensityScale scale : {DensityScale::Linear, DensityScale::Logarithmic}) {
        const DensityRange range = DensityRangeOf(a, field, scale, DensityQuantity::Power);
        EXPECT_EQ(range.quantity, DensityQuantity::Power);
        EXPECT_DOUBLE_EQ(range.high, static_cast<double>(field.peak_power->value));
        DrawDensity(canvas, a, g, colours, field, range);
        const auto [i, j] = outlined();
        ASSERT_GE(i, 0);
        EXPECT_EQ(a.quad[i][j], Material::Wid2);
        EXPECT_EQ(i, field.peak_power->column);
        EXPECT_EQ(j, field.peak_power->row);
        // The colour of each cell is that of its power (a fifth of the
        // peak for material 1, within the exact calculation's rounding).
        for (int c = 2; c <= 9; ++c) {
            const Colour expected = c >= 6 ? kTop : DensityColour(range, static_cast<double>(field.peak_power->value) / 5);
            const Colour inside = canvas.pixel(Left(c) + g.raster / 2, Top(2) + g.raster / 2);
            EXPECT_EQ(inside, expected) << c;
        }
    }
    DrawDensity(canvas, a, g, colours, field, DensityRangeOf(a, field, DensityScale::Linear));
    const auto [i, j] = outlined();
    EXPECT_EQ(i, field.peak_current->column);
    EXPECT_EQ(j, field.peak_current->row);
    EXPECT_EQ(a.quad[i][j], Material::Wid1);
}

// The colour bar's unit for each quantity: physical with factors (the
// current's and the power's, never swapped), else per cell at 1 A.
TEST(DensityBarUnit, CaptionAndFactorForEachQuantity)
{
    const PhysicalFactors physical{40.0, 1600.0};
    struct Case {
        DensityQuantity q;
        Language language;
        bool physical;
        double factor;
        const char* caption;
    };
    for (const Case& c : {Case{DensityQuantity::Current, Language::English, false, 1.0, "A per cell width"},
                          Case{DensityQuantity::Power, Language::English, false, 1.0, "W per cell at 1 A"},
                          Case{DensityQuantity::Current, Language::German, false, 1.0, "A je Zellbreite"},
                          Case{DensityQuantity::Power, Language::German, false, 1.0, "W je Zelle bei 1 A"},
                          Case{DensityQuantity::Current, Language::English, true, 40.0, "A/mm"},
                          Case{DensityQuantity::Power, Language::English, true, 1600.0, "W/mm²"}}) {
        const BarUnit unit =
            DensityBarUnit(c.q, c.language, c.physical ? std::optional{physical} : std::nullopt);
        EXPECT_EQ(unit.caption, c.caption);
        EXPECT_EQ(unit.factor, c.factor) << c.caption;
    }
    EXPECT_EQ(DensityBarUnit(DensityQuantity::Power, Language::German, physical, " bei 1 A").caption,
              "W/mm² bei 1 A");
}

TEST_F(DensityTest, RefusesAFieldOfAnotherGrid)
{
    Load("raster 20\n.+1-.\n");
    CurrentField field;
    field.columns = g.nx + 1;
    field.rows = g.ny;
    field.cells.resize(static_cast<std::size_t>(field.columns * field.rows));
    EXPECT_THROW(DrawDensity(canvas, a, g, colours, field, DensityRange{}), std::invalid_argument);
}

// The colour bar on a canvas of its own.
class ColourBarTest : public DrawingTest {
protected:
    // The text of a bar as it should look: the caption at the top left and
    // each number centred on the row of its position.
    static Canvas ExpectedText(const Canvas& bar, const ColourBarLayout& l, const char* caption,
                               const std::vector<std::pair<const char*, double>>& labels, const ColourScheme& colours)
    {
        Canvas expected(bar.width(), bar.height(), colours.background_colour);
        expected.font.colour = colours.frame_colour;
        expected.TextOut(6, 6, caption);
        for (const auto& [label, t] : labels) expected.TextOut(l.label_x, l.Row(t) - expected.font.height / 2, label);
        return expected;
    }
    // Differences outside the bar and its tick marks, where only text is.
    static int TextDifferences(const Canvas& a, const Canvas& b, const ColourBarLayout& l)
    {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (x >= l.label_x - 1 || y < l.top - 1) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

struct BarCase {
    const char* name;
    DensityRange range;
    double factor;
    const char* caption;
    std::vector<std::pair<const char*, double>> labels;  // text and position on the bar
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class ColourBarCases : public ColourBarTest, public ::testing::WithParamInterface<BarCase> {};

// The gradient runs from the first colour at the bottom to the last at the
// top, the caption above it; the numbers are the ends and the round values,
// each centred on its place, in the frame colour, with a "." under a German
// locale too. Both schemes.
TEST_P(ColourBarCases, GradientCaptionAndNumbers)
{
    const BarCase& c = GetParam();
    const char* const saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previous = saved != nullptr ? saved : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where it exists
    for (const bool light : {true, false}) {
        UseScheme(light);
        Canvas bar(100, 300, Colour{1, 2, 3});
        DrawColourBar(bar, colours, c.range, BarUnit{c.factor, c.caption});
        const ColourBarLayout l = ColourBarLayoutFor(bar.width(), bar.height(), bar.font.height);
        ASSERT_TRUE(l.fits);
        for (int y = l.top; y <= l.bottom; ++y) {
            const int entry = static_cast<int>(std::lround(255.0 * (l.bottom - y) / (l.bottom - l.top)));
            ASSERT_EQ(CountColour(bar, ViridisEntry(entry), l.left, y, l.right, y), l.right - l.left + 1) << y;
        }
        EXPECT_EQ(bar.pixel(l.left, l.top), kTop);
        EXPECT_EQ(bar.pixel(l.right, l.bottom), ViridisEntry(0));
        EXPECT_EQ(bar.pixel(l.left - 1, (l.top + l.bottom) / 2), colours.frame_colour);

        const Canvas expected = ExpectedText(bar, l, c.caption, c.labels, colours);
        EXPECT_EQ(TextDifferences(bar, expected, l), 0) << (light ? "light" : "dark");
        EXPECT_GT(CountColour(bar, colours.frame_colour, l.label_x, l.top, bar.width() - 1, bar.height() - 1), 40);
    }
    std::setlocale(LC_NUMERIC, previous.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourBarCases,
    ::testing::Values(
        BarCase{"linear",
                {DensityScale::Linear, 0.0, 0.25},
                1.0,
                "A per cell width",
                {{"0.25", 1.0}, {"0", 0.0}, {"0.05", 0.2}, {"0.1", 0.4}, {"0.15", 0.6}, {"0.2", 0.8}}},
        // A/mm at an operating point: the same places, numbers times 40.
        BarCase{"linear_in_mm",
                {DensityScale::Linear, 0.0, 0.25},
                40.0,
                "A/mm",
                {{"10", 1.0}, {"0", 0.0}, {"2", 0.2}, {"4", 0.4}, {"6", 0.6}, {"8", 0.8}}},
        // The peak's own number on top; 0.15, too close to it, is left out.
        BarCase{"linear_odd_peak",
                {DensityScale::Linear, 0.0, 0.155},
                1.0,
                "A per cell width",
                {{"0.155", 1.0}, {"0", 0.0}, {"0.05", 0.05 / 0.155}, {"0.1", 0.1 / 0.155}}},
        BarCase{"log",
                {DensityScale::Logarithmic, 0.0005, 0.5},
                1.0,
                "A per cell width",
                {{"0.5", 1.0}, {"0.0005", 0.0}, {"0.001", 0.1003433318879937}, {"0.01", 0.4336766652213271},
                 {"0.1", 0.7670099985546605}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColourBarTest, SmallCanvasesAndABadFactor)
{
    Canvas empty(0, 0);
    DrawColourBar(empty, colours, DensityRange{}, BarUnit{});
    Canvas flat(100, 30, kGrey);
    DrawColourBar(flat, colours, DensityRange{}, BarUnit{});
    EXPECT_EQ(CountColour(flat, kGrey, 0, 0, 99, 29), 0);  // background and caption only
    EXPECT_EQ(CountColour(flat, ViridisEntry(0), 0, 0, 99, 29), 0);
    // Without a usable factor: the bar, no numbers.
    Canvas bar(100, 300, kGrey);
    DrawColourBar(bar, colours, DensityRange{}, BarUnit{0.0, "A/mm"});
    const ColourBarLayout l = ColourBarLayoutFor(100, 300, bar.font.height);
    EXPECT_EQ(bar.pixel(l.left, l.top), kTop);
    EXPECT_EQ(CountColour(bar, colours.frame_colour, l.tick_x, l.top - 6, 99, 299), 0);
}

// The picture of the view: the framed area exactly as drawn by DrawDensity,
// and the bar in a strip to its right.
TEST_F(DensityTest, PictureIsTheAreaWithTheBarToItsRight)
{
    UseScheme(false);
    Load("raster 20\n......\n.+12-.\n.+21-.\n......\n");
    const CurrentField field = Solve();
    const DensityRange range = DensityRangeOf(a, field, DensityScale::Logarithmic);
    const BarUnit unit{3.0, "A/mm"};
    const Canvas picture = RenderDensityView(a, g, colours, field, range, unit);
    ASSERT_EQ(picture.width(), g.area_right + kColourBarStripWidth);
    ASSERT_EQ(picture.height(), g.area_bottom);
    DrawDensity(canvas, a, g, colours, field, range);
    Canvas bar(kColourBarStripWidth, g.area_bottom);
    DrawColourBar(bar, colours, range, unit);
    int differences = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            differences += picture.pixel(x, y) != (x < g.area_right ? canvas.pixel(x, y) : bar.pixel(x - g.area_right, y));
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(picture.pixel(g.area_right - 1, 0), colours.frame_colour);  // the frame keeps its place
}

}  // namespace
}  // namespace karvento
