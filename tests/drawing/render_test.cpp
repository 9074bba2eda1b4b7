// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "analysis/exact_film.hpp"
#include "drawing/density.hpp"
#include "drawing/render.hpp"
#include "drawing_support.hpp"
#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"

namespace karvento {
namespace {

// Tests the whole pictures that RenderView and the karvento-solve command draw. RenderTest parses
// this small arrangement into the fixture's arrangement and grid geometry, and renders through
// RenderView with the fixture's solution and a report callback that fails the test. Temporary
// hands out paths named after the current test and deletes them when the fixture is destroyed.
// SolvePngTest writes the arrangement to a file, runs the executable through std::system and
// compares its PNG pixel by pixel with what the library draws for the same options. The last test
// compares every view of each example with stored golden images.
constexpr const char* kArrangement =
    "raster 20\n"
    "lines 5\n"
    "......\n"
    ".+11-.\n"
    ".+11-.\n"
    "......\n";

class RenderTest : public DrawingTest {
protected:
    // The geometry comes from the file's own column and row counts and raster, which are 6, 4 and
    // 20 here, as the first test checks.
    RenderTest()
    {
        const ArrangementFile file = ParseArrangement(kArrangement, "test.kvt");
        a = ToArrangement(file);
        g = GeometryForGrid(file.columns, file.rows, file.raster);
    }
    ~RenderTest() override
    {
        // The error_code overload of remove does not throw, so a path that was handed out but
        // never created is simply skipped.
        std::error_code ignored;
        for (const auto& path : temporaries_) std::filesystem::remove(path, ignored);
    }

    // Any message RenderView reports marks the test failed without stopping it.
    static void NoReport(const std::string& m) { ADD_FAILURE() << m; }

    // A file in the temporary directory, removed after the test.
    std::filesystem::path Temporary(const std::string& name) const
    {
        // The test's name in the file name keeps tests from sharing files; asking for the same
        // name twice lists the path twice, and the second removal just fails quietly.
        temporaries_.push_back(std::filesystem::path(::testing::TempDir()) /
                               ("karvento-" +
                                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                name));
        return temporaries_.back();
    }

    // sol holds no result until Calc runs, so the equipotential view cannot be drawn before then.
    Canvas Render(View view) const { return RenderView(a, g, colours, view, &sol, NoReport); }

    // mutable so that the const helpers can record the paths they hand out.
    mutable std::vector<std::filesystem::path> temporaries_;
};

// The window is just large enough for the file's grid; the picture is
// exactly the framed drawing area: its outermost pixels are the frame.
TEST_F(RenderTest, PictureIsTheDrawingAreaOfTheFilesGrid)
{
    const Canvas canvas = Render(View::Regions);
    EXPECT_EQ(g.nx, 6);
    EXPECT_EQ(g.ny, 4);
    // The drawing area is the grid plus one raster of margin: 6 columns of 20 plus 20 gives 140.
    EXPECT_EQ(g.area_right, 6 * 20 + 20);
    EXPECT_EQ(g.area_bottom, 4 * 20 + 20);
    EXPECT_EQ(canvas.width(), g.area_right);
    EXPECT_EQ(canvas.height(), g.area_bottom);
    const int w = canvas.width(), h = canvas.height();
    // The top and bottom rows together must be 2 * w black pixels, so every pixel of both rows is
    // frame.
    EXPECT_EQ(CountColour(canvas, kBlack, 0, 0, w - 1, 0) + CountColour(canvas, kBlack, 0, h - 1, w - 1, h - 1), 2 * w);
    EXPECT_EQ(CountColour(canvas, kBlack, 0, 0, 0, h - 1) + CountColour(canvas, kBlack, w - 1, 0, w - 1, h - 1), 2 * h);
    // Twenty-five pixels right of grid_left and 35 above grid_bottom is column 1, second row from
    // the bottom, a '+' cell.
    EXPECT_EQ(canvas.pixel(g.grid_left + 25, g.grid_bottom - 35), colours.material_colour[1]);
}

TEST_F(RenderTest, EquipotentialViewNeedsAResult)
{
    // Without a calculated result the equipotential view throws std::logic_error.
    EXPECT_THROW(Render(View::Equipotentials), std::logic_error);
    ASSERT_EQ(Calc(), CalcOutcome::Success);
    const Canvas canvas = Render(View::Equipotentials);
    // Five lines cross the two rows of resistance material between the
    // electrodes, whose cells are x = 50..90.
    EXPECT_GT(CountColour(canvas, colours.line_colour, 51, 51, 89, 59), 0);
}

TEST_F(RenderTest, SavedPngHoldsTheCanvasPixels)
{
    UseScheme(false);
    const Canvas canvas = Render(View::Network);
    const std::string path = Temporary("network.png").string();
    // SavePng gives no value on success and the system's error text on failure.
    ASSERT_EQ(SavePng(canvas, path), std::nullopt);
    // Converting to RGB32 makes image.pixel comparable with the canvas's pixels, stored row by row
    // at y * width + x.
    const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), canvas.width());
    ASSERT_EQ(image.height(), canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), canvas.pixels()[static_cast<std::size_t>(y) * canvas.width() + x]);
    EXPECT_EQ(SavePng(canvas, "/nonexistent-directory/x.png"), "No such file or directory");
    EXPECT_EQ(SavePng(canvas, "/dev/full"), "No space left on device");
    // An empty canvas cannot be saved, so an error comes back.
    EXPECT_TRUE(SavePng(Canvas(0, 0), Temporary("empty.png").string()).has_value());
}

// karvento-solve --png draws exactly what RenderView draws.
class SolvePngTest : public RenderTest {
protected:
    // Writes file_text to a temporary file, runs the solver with stdout discarded and stderr kept
    // in a temporary file, and returns its exit code, or -1 when it did not exit normally.
    int Solve(const std::string& arguments, const std::string& file_text = kArrangement) const
    {
        const auto file = Temporary("arrangement.kvt");
        // The temporary stream is flushed and closed at the end of this statement, before the
        // command runs.
        std::ofstream(file) << file_text;
        const std::string command = std::string(KARVENTO_SOLVE) + " " + file.string() + " " + arguments +
                                    " >/dev/null 2>" + Temporary("stderr.txt").string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void ExpectPngEquals(const std::string& path, const Canvas& canvas) const
    {
        const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.width(), canvas.width());
        ASSERT_EQ(image.height(), canvas.height());
        int differences = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                differences += image.pixel(x, y) != canvas.pixels()[static_cast<std::size_t>(y) * canvas.width() + x];
        EXPECT_EQ(differences, 0) << path;
    }
};

TEST_F(SolvePngTest, DrawsEachViewAsTheLibraryDoes)
{
    const std::string regions = Temporary("regions.png").string();
    ASSERT_EQ(Solve("--png " + regions), 0);
    ExpectPngEquals(regions, Render(View::Regions));

    const std::string network = Temporary("network.png").string();
    // --dark is matched by switching the library to the dark scheme before drawing the expected
    // picture; the light scheme is set again before the next view.
    ASSERT_EQ(Solve("--png " + network + " --view network --dark"), 0);
    UseScheme(false);
    ExpectPngEquals(network, Render(View::Network));

    const std::string lines = Temporary("lines.png").string();
    ASSERT_EQ(Solve("--png " + lines + " --view equipotentials --lines 25"), 0);
    UseScheme(true);
    a.line_count = 25;
    ASSERT_EQ(Calc(), CalcOutcome::Success);
    ExpectPngEquals(lines, Render(View::Equipotentials));
}

// The density view with its colour bar: in A per cell width at 1 A, or in
// A/mm at an operating point (5 mA through cells of 100 µm: 0.05 A/mm per
// A per cell width).
TEST_F(SolvePngTest, DrawsTheDensityViewAsTheLibraryDoes)
{
    // The expected density picture needs the current field, computed from the corner potentials of
    // the solved film.
    ASSERT_EQ(Calc(), CalcOutcome::Success);
    const Film film = FilmOf(a, g.nx, g.ny);
    const AnalysisResult<CurrentField> field = ComputeCurrentField(film, CornerPotentials(sol, film));
    ASSERT_TRUE(field.ok());
    const auto expect = [&](const std::string& options, DensityScale scale, const BarUnit& unit) {
        const std::string path = Temporary("density.png").string();
        ASSERT_EQ(Solve("--png " + path + " --view density " + options), 0) << options;
        ExpectPngEquals(path, RenderDensityView(a, g, colours, *field, DensityRangeOf(a, *field, scale), unit));
    };
    expect("", DensityScale::Linear, {1.0, "A per cell width"});
    expect("--scale log", DensityScale::Logarithmic, {1.0, "A per cell width"});
    // --cell-size 100 with --current 5 gives the bar a factor of 0.05 and the unit A/mm.
    expect("--scale linear --cell-size 100 --current 5", DensityScale::Linear, {0.05, "A/mm"});
    UseScheme(false);
    expect("--dark --scale log --figures", DensityScale::Logarithmic, {1.0, "A per cell width"});
}

TEST_F(SolvePngTest, RefusedCalculationAndBadOptions)
{
    const std::string path = Temporary("refused.png").string();
    // An arrangement with no '-' cell, which the calculation refuses.
    const std::string no_minus = "......\n.+11..\n......\n";
    EXPECT_EQ(Solve("--png " + path + " --view equipotentials", no_minus), 1);
    // The equipotential view needs a result, so no file is written.
    EXPECT_FALSE(std::filesystem::exists(path));
    // The region view is drawn whatever the calculation says.
    EXPECT_EQ(Solve("--png " + path, no_minus), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
    // --lines with the default region view is refused with code 2.
    EXPECT_EQ(Solve("--png " + path + " --lines 7"), 2);
    EXPECT_EQ(Solve("--png " + path + " --lines 10"), 2);   // lines only with the equipotential view
    EXPECT_EQ(Solve("--png " + path + " --view lines"), 2);
    // Options that need --png are refused without it.
    EXPECT_EQ(Solve("--lines 5"), 2);
    EXPECT_EQ(Solve("--png /nonexistent-directory/x.png"), 3);
    EXPECT_EQ(Solve("--png " + path + " --scale log"), 2);  // the scale only with the density view
    EXPECT_EQ(Solve("--png " + path + " --view density --scale cubic"), 2);
    EXPECT_EQ(Solve("--scale log"), 2);
    std::filesystem::remove(path);
    // The density view needs a result as well, so again no file is written.
    EXPECT_EQ(Solve("--png " + path + " --view density", no_minus), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Every view of every example, in both schemes, has the pixels it had
// before the drawing code took the arrangement, the grid and the colours
// apart: the pictures in golden/ were made then (with one more row and
// column of window beyond the frame, left out here).
TEST_F(RenderTest, ExamplesLookAsTheyAlwaysDid)
{
    for (const char* example : {"strip", "bent", "trim"}) {
        const ArrangementFile file = ReadArrangementFile(std::string(KARVENTO_EXAMPLES) + "/" + example + ".kvt");
        a = ToArrangement(file);
        g = GeometryForGrid(file.columns, file.rows, file.raster);
        ASSERT_EQ(Calc(), CalcOutcome::Success) << example;
        for (const auto& [view, view_name] :
             {std::pair{View::Regions, "regions"}, {View::Network, "network"}, {View::Equipotentials, "equipotentials"}})
            for (const bool light : {true, false}) {
                UseScheme(light);
                const Canvas canvas = Render(view);
                const std::string golden = std::string(KARVENTO_GOLDEN) + "/" + example + "-" + view_name + "-" +
                                           (light ? "light" : "dark") + ".png";
                const QImage image = QImage(QString::fromStdString(golden)).convertToFormat(QImage::Format_RGB32);
                // The golden images have one more column and row than the canvas, and only the
                // canvas's own area is compared.
                ASSERT_EQ(image.width(), canvas.width() + 1) << golden;
                ASSERT_EQ(image.height(), canvas.height() + 1) << golden;
                int differences = 0;
                for (int y = 0; y < canvas.height(); ++y)
                    for (int x = 0; x < canvas.width(); ++x)
                        differences +=
                            image.pixel(x, y) != canvas.pixels()[static_cast<std::size_t>(y) * canvas.width() + x];
                EXPECT_EQ(differences, 0) << golden;
            }
    }
}

}  // namespace
}  // namespace karvento
