#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "drawing/render.hpp"
#include "drawing_support.hpp"
#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"

namespace karvento {
namespace {

constexpr const char* kArrangement =
    "raster 20\n"
    "lines 5\n"
    "......\n"
    ".+11-.\n"
    ".+11-.\n"
    "......\n";

class RenderTest : public ::testing::Test {
protected:
    RenderTest() { ApplyArrangement(ParseArrangement(kArrangement, "test.kvt"), s); }
    ~RenderTest() override
    {
        std::error_code ignored;
        for (const auto& path : temporaries_) std::filesystem::remove(path, ignored);
    }

    static void NoReport(const std::string& m) { ADD_FAILURE() << m; }

    // A file in the temporary directory, removed after the test.
    std::filesystem::path Temporary(const std::string& name) const
    {
        temporaries_.push_back(std::filesystem::path(::testing::TempDir()) /
                               ("karvento-" +
                                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                                name));
        return temporaries_.back();
    }

    std::unique_ptr<State> state_ = [] {
        auto s = std::make_unique<State>();
        InitState(*s);
        return s;
    }();
    State& s = *state_;
    mutable std::vector<std::filesystem::path> temporaries_;
};

// The window is just large enough for the file's grid; the picture is the
// drawing area with its frame and one pixel beyond it.
TEST_F(RenderTest, PictureIsTheDrawingAreaOfTheFilesGrid)
{
    const Canvas canvas = RenderView(s, View::Regions, NoReport);
    EXPECT_EQ(s.nx, 6);
    EXPECT_EQ(s.ny, 4);
    EXPECT_EQ(s.area_right, 6 * 20 + 20);
    EXPECT_EQ(s.area_bottom, 4 * 20 + 20);
    EXPECT_EQ(canvas.width(), s.area_right + 1);
    EXPECT_EQ(canvas.height(), s.area_bottom + 1);
    EXPECT_EQ(canvas.pixel(s.area_right - 1, s.area_bottom - 1), kBlack);  // frame
    EXPECT_EQ(canvas.pixel(s.area_right, s.area_bottom), kWhite);          // window
    EXPECT_EQ(canvas.pixel(s.grid_left + 25, s.grid_bottom - 35), s.material_colour[1]);
}

TEST_F(RenderTest, EquipotentialViewNeedsAResult)
{
    EXPECT_THROW(RenderView(s, View::Equipotentials, NoReport), std::logic_error);
    ASSERT_EQ(Calculate(s), CalcOutcome::Success);
    const Canvas canvas = RenderView(s, View::Equipotentials, NoReport);
    // Five lines cross the two rows of resistance material between the
    // electrodes, whose cells are x = 50..90.
    EXPECT_GT(CountColour(canvas, s.line_colour, 51, 51, 89, 59), 0);
}

TEST_F(RenderTest, SavedPngHoldsTheCanvasPixels)
{
    s.light_background = false;
    const Canvas canvas = RenderView(s, View::Network, NoReport);
    const std::string path = Temporary("network.png").string();
    ASSERT_EQ(SavePng(canvas, path), std::nullopt);
    const QImage image = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.width(), canvas.width());
    ASSERT_EQ(image.height(), canvas.height());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), canvas.pixels()[static_cast<std::size_t>(y) * canvas.width() + x]);
    EXPECT_EQ(SavePng(canvas, "/nonexistent-directory/x.png"), "No such file or directory");
    EXPECT_EQ(SavePng(canvas, "/dev/full"), "No space left on device");
    EXPECT_TRUE(SavePng(Canvas(0, 0), Temporary("empty.png").string()).has_value());
}

// karvento-solve --png draws exactly what RenderView draws.
class SolvePngTest : public RenderTest {
protected:
    int Solve(const std::string& arguments, const std::string& file_text = kArrangement) const
    {
        const auto file = Temporary("arrangement.kvt");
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
    ExpectPngEquals(regions, RenderView(s, View::Regions, NoReport));

    const std::string network = Temporary("network.png").string();
    ASSERT_EQ(Solve("--png " + network + " --view network --dark"), 0);
    s.light_background = false;
    ExpectPngEquals(network, RenderView(s, View::Network, NoReport));

    const std::string lines = Temporary("lines.png").string();
    ASSERT_EQ(Solve("--png " + lines + " --view equipotentials --lines 25"), 0);
    s.light_background = true;
    s.line_count = 25;
    ASSERT_EQ(Calculate(s), CalcOutcome::Success);
    ExpectPngEquals(lines, RenderView(s, View::Equipotentials, NoReport));
}

TEST_F(SolvePngTest, RefusedCalculationAndBadOptions)
{
    const std::string path = Temporary("refused.png").string();
    const std::string no_minus = "......\n.+11..\n......\n";
    EXPECT_EQ(Solve("--png " + path + " --view equipotentials", no_minus), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The region view is drawn whatever the calculation says.
    EXPECT_EQ(Solve("--png " + path, no_minus), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Solve("--png " + path + " --lines 7"), 2);
    EXPECT_EQ(Solve("--png " + path + " --lines 10"), 2);   // lines only with the equipotential view
    EXPECT_EQ(Solve("--png " + path + " --view lines"), 2);
    EXPECT_EQ(Solve("--lines 5"), 2);
    EXPECT_EQ(Solve("--png /nonexistent-directory/x.png"), 3);
}

}  // namespace
}  // namespace karvento
