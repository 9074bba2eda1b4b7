// SPDX-License-Identifier: GPL-3.0-or-later
// SVG drawings written as text and pictures made with QImage, read,
// mapped and rasterised.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io/bitmap_import.hpp"
#include "io/drawing_read.hpp"
#include "io/import_error.hpp"
#include "io/svg_import.hpp"

namespace karvento {
namespace {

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

std::vector<std::string> Cells(const Geometry& g, std::initializer_list<const char*> pairs, double pitch)
{
    ImportSettings settings;
    settings.pitch_um = pitch;
    for (const char* p : pairs) settings.map.add(p);
    return Picture(ImportGeometry(g, settings, 4000, 4000).raster.film);
}

// 10 × 4 mm: a film strip of two colours painted over, a hole by the
// even-odd rule, electrodes picked by id and by class inside a group that
// is moved, an unfilled outline that is no shape.
const std::string kStrip = R"svg(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="4mm" viewBox="0 0 100 40">
  <style>.pad { fill: #0000ff }</style>
  <rect x="10" y="10" width="80" height="20" fill="#00ff00"/>
  <path d="M 40 10 H 60 V 30 H 40 Z M 45 15 V 25 H 55 V 15 Z" fill-rule="evenodd" style="fill:#FF8000"/>
  <g transform="translate(-10 0)">
    <rect id="left" x="10" y="10" width="10" height="20" fill="red"/>
    <rect class="pad" x="100" y="10" width="10" height="20"/>
  </g>
  <rect x="0" y="0" width="100" height="40" fill="none" stroke="black"/>
  <text x="5" y="5">R1</text>
</svg>)svg";

TEST(SvgImport, ColoursIdsClassesHolesAndTransforms)
{
    const Geometry g = ReadSvg(kStrip);
    EXPECT_EQ(g.units, "mm");
    // 1 mm cells: the strip from x = 0 (the moved electrode) to 10 mm; a
    // quarter of each orange cell is the hole.
    EXPECT_EQ(Cells(g, {"#00ff00=1", "#ff8000=2", "left=+", ".pad=-"}, 1000),
              (std::vector<std::string>{"+11122111-", "+11122111-"}));
    // 0.5 mm: the hole shows the film beneath it.
    EXPECT_EQ(Cells(g, {"#00ff00=1", "#ff8000=2", "left=+", "pad=-"}, 500),
              (std::vector<std::string>{"++1111112222111111--", "++1111112112111111--", "++1111112112111111--",
                                        "++1111112222111111--"}));
}

TEST(SvgImport, MissingMappingNamesTheColour)
{
    try {
        Cells(ReadSvg(kStrip), {"#00ff00=1", "left=+", "pad=-"}, 1000);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(std::string(e.what()), "no material is given for colour #ff8000");
    }
}

TEST(SvgImport, UnitsAndBadInput)
{
    // Without a viewBox a user unit is a CSS pixel; units can be given.
    const std::string square = R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96"><rect width="96" height="96" fill="#123456"/></svg>)";
    EXPECT_NEAR(Bounds(ReadSvg(square).shapes.at(0)).width(), 25400, 1e-6);
    EXPECT_NEAR(Bounds(ReadSvg(square, 1).shapes.at(0)).width(), 96, 1e-9);
    for (const std::string bad : {"", "<svg", "not xml at all", "<html/>"}) {
        try {
            ReadSvg(bad);
            ADD_FAILURE() << bad;
        } catch (const ImportError& e) {
            EXPECT_EQ(e.id, MessageId::ImportSvgUnreadable) << bad;
        }
    }
    EXPECT_TRUE(ReadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)").shapes.empty());
}

// The annulus drawn with SVG circles, as the DXF one.
TEST(SvgImport, CirclesKeepTheirArea)
{
    const Geometry g = ReadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="6mm" height="6mm" viewBox="-3 -3 6 6">
        <circle r="3" fill="#00ff00"/></svg>)");
    ASSERT_EQ(g.shapes.size(), 1u);
    EXPECT_NEAR(std::abs(SignedArea(g.shapes[0].rings[0])) / (std::acos(-1.0) * 9e6), 1.0, 1e-3);
}

class Pictures : public ::testing::Test {
protected:
    // 6 × 4 pixels: a red column, green film with a transparent pixel, a
    // blue column.
    static QImage Sample()
    {
        QImage image(6, 4, QImage::Format_ARGB32);
        image.fill(QColor(0, 255, 0));
        for (int y = 0; y < 4; ++y) {
            image.setPixelColor(0, y, QColor(255, 0, 0));
            image.setPixelColor(5, y, QColor(0, 0, 255));
        }
        image.setPixelColor(2, 0, QColor(0, 0, 0, 0));
        return image;
    }
    static std::string Save(const QImage& image, const char* name)
    {
        const std::string path = (std::filesystem::temp_directory_path() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
};

TEST_F(Pictures, EveryFormatGivesThePixels)
{
    for (const char* name : {"karvento-picture.png", "karvento-picture.bmp", "karvento-picture.tif"}) {
        const std::string path = Save(Sample(), name);
        ImportSettings settings;
        settings.pitch_um = 25;
        const Geometry g = ReadDrawing(path, settings);
        std::filesystem::remove(path);
        // BMP has no transparency: the transparent pixel comes back black.
        EXPECT_EQ(Cells(g, {"#ff0000=+", "#00ff00=1", "#0000ff=-", "#000000=."}, 25),
                  (std::vector<std::string>{"+1.11-", "+1111-", "+1111-", "+1111-"}))
            << name;
    }
}

TEST_F(Pictures, PixelsAndCells)
{
    const Geometry g = BitmapGeometry(Sample(), 10);
    // One cell per pixel; the transparent pixel is insulator.
    EXPECT_EQ(Cells(g, {"#ff0000=+", "#00ff00=1", "#0000ff=-"}, 10),
              (std::vector<std::string>{"+1.11-", "+1111-", "+1111-", "+1111-"}));
    // Cells of 2 × 2 pixels: the majority, ties to the conductor.
    EXPECT_EQ(Cells(g, {"#ff0000=+", "#00ff00=1", "#0000ff=-"}, 20), (std::vector<std::string>{"+1-", "+1-"}));
    try {
        Cells(g, {"#ff0000=+", "#00ff00=1"}, 10);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(std::string(e.what()), "no material is given for colour #0000ff");
    }
    EXPECT_THROW(ReadDrawing("picture.gif", {}), ImportError);
    EXPECT_THROW(BitmapGeometry(QImage(), 10), ImportError);
}

}  // namespace
}  // namespace karvento
