// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/vector_picture.hpp"
#include "io/picture_format.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <map>
#include <sstream>

#include "drawing/density.hpp"
#include "drawing/layout.hpp"
#include "drawing/render.hpp"
#include "io_support.hpp"

namespace karvento {
namespace {

using test::SolvedExample;
using test::TemporaryFile;

void NoReport(const std::string& m) { ADD_FAILURE() << m; }

QImage ToImage(const Canvas& c)
{
    return QImage(reinterpret_cast<const uchar*>(c.pixels().data()), c.width(), c.height(), c.width() * 4,
                  QImage::Format_RGB32)
        .copy();
}

QImage RasteriseSvg(const QByteArray& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);  // shows where the picture leaves a gap
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
    return image;
}

// The elements of an SVG document by name, with their attributes; fails
// the test when the document is not well-formed XML.
struct SvgElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};
std::vector<SvgElement> ParseSvg(const QByteArray& svg)
{
    std::vector<SvgElement> elements;
    QXmlStreamReader xml(svg);
    bool in_text = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            elements.push_back({xml.name().toString(), xml.attributes(), {}});
            in_text = xml.name() == QStringLiteral("text");
        } else if (token == QXmlStreamReader::EndElement) {
            in_text = false;
        } else if (token == QXmlStreamReader::Characters && in_text) {
            elements.back().text += xml.text();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line " << xml.lineNumber();
    return elements;
}

// Views of every kind, as pixels and as shapes.
struct ViewPictures {
    Canvas pixels{0, 0};
    Recording shapes;
};
ViewPictures Pictures(const SolvedExample& e, const std::string& view, const ColourScheme& colours)
{
    if (view == "density") {
        const DensityRange range = DensityRangeOf(e.arrangement, *e.field, DensityScale::Linear);
        return {RenderDensityView(e.arrangement, e.grid, colours, *e.field, range, BarUnit{1.0, "A per cell width"}),
                RecordDensityView(e.arrangement, e.grid, colours, *e.field, range, BarUnit{1.0, "A per cell width"})};
    }
    const View v = view == "network" ? View::Network : view == "equipotentials" ? View::Equipotentials : View::Regions;
    return {RenderView(e.arrangement, e.grid, colours, v, e.solution.get(), NoReport),
            RecordView(e.arrangement, e.grid, colours, v, e.solution.get(), NoReport)};
}

TEST(VectorPicture, SvgIsWellFormedAndEachEquipotentialLineIsOnePolyline)
{
    // A straight strip 4 rows high with a row of insulator above and below:
    // every equipotential line runs up through all 6 rows of the grid, one
    // polyline of 7 points, straight within the strip (its points on the
    // row lines 1 to 5).
    const SolvedExample strip("strip.kvt");
    ASSERT_EQ(strip.outcome, CalcOutcome::Success);
    const ColourScheme colours = SetColours(true);
    const Recording picture = Pictures(strip, "equipotentials", colours).shapes;
    const std::vector<SvgElement> elements = ParseSvg(SvgDocument(picture, "strip"));
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().name, "svg");
    int lines_across = 0;
    for (const SvgElement& e : elements) {
        if (e.name != "polyline") continue;
        const QStringList points = e.attributes.value("points").toString().split(' ', Qt::SkipEmptyParts);
        if (points.size() != strip.grid.ny + 1) continue;
        ++lines_across;
        const double x = points[1].split(',').front().toDouble();
        for (int k = 2; k <= 5; ++k) EXPECT_NEAR(points[k].split(',').front().toDouble(), x, 1e-3);
    }
    EXPECT_EQ(lines_across, strip.arrangement.line_count);
}

TEST(VectorPicture, RasterisedSvgIsThePngWithinAntialiasing)
{
    const SolvedExample bent("bent.kvt");
    ASSERT_EQ(bent.outcome, CalcOutcome::Success);
    for (const bool light : {true, false}) {
        for (const std::string view : {"regions", "network", "equipotentials", "density"}) {
            const ViewPictures p = Pictures(bent, view, SetColours(light));
            const QImage png = ToImage(p.pixels);
            const QImage svg = RasteriseSvg(SvgDocument(p.shapes, "bent"), png.size());
            EXPECT_EQ(p.shapes.width, png.width());
            EXPECT_EQ(p.shapes.height, png.height());
            // A line one pixel wide between pixel centres spreads over two
            // pixels at half strength: half the colour range is allowed.
            EXPECT_LT(test::UnmatchedShare(png, svg, 144), 0.002) << view << (light ? " light" : " dark");
        }
    }
}

// The lines of text of an SVG document: its text elements on one baseline
// joined from left to right (Qt writes a run of another script, such as
// "Ω", as an element of its own).
std::vector<std::string> SvgTexts(const QByteArray& svg)
{
    std::map<double, std::map<double, std::string>> lines;
    for (const SvgElement& e : ParseSvg(svg))
        if (e.name == "text")
            lines[e.attributes.value("y").toDouble()][e.attributes.value("x").toDouble()] += e.text.toStdString();
    std::vector<std::string> texts;
    for (const auto& [y, pieces] : lines) {
        std::string line;
        for (const auto& [x, piece] : pieces) line += piece;
        texts.push_back(line);
    }
    return texts;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

TEST(Legend, TellsRTheScaleAndTheOperatingPoint)
{
    const SolvedExample strip("strip.kvt");
    const ColourScheme colours = SetColours(true);
    const Recording view = Pictures(strip, "regions", colours).shapes;
    Legend legend;
    legend.r_ohm = strip.solution->r_total;
    legend.micrometres_per_pixel = 25.0 / strip.grid.raster;   // cells of 25 µm
    legend.operating_point = OperatingPoint{OperatingQuantity::CurrentMilliampere, 10};
    const Recording with = WithLegend(view, colours, legend);
    EXPECT_EQ(with.width, view.width);
    EXPECT_GT(with.height, view.height);

    const std::vector<std::string> texts = SvgTexts(SvgDocument(with, "strip"));
    EXPECT_TRUE(Contains(texts, "R = 2 Ω"));
    EXPECT_TRUE(Contains(texts, "Arbeitspunkt I = 10 mA"));
    // The scale bar: the longest round length up to a third of the
    // picture's 500 pixels (at 0.625 µm per pixel, 104 µm): 100 µm, drawn
    // 160 pixels long.
    EXPECT_TRUE(Contains(texts, "100 µm"));
    bool bar = false;
    for (std::size_t k = view.shapes.size(); k < with.shapes.size(); ++k)
        if (const auto* r = std::get_if<RectShape>(&with.shapes[k])) bar = bar || r->right - r->left == 160;
    EXPECT_TRUE(bar);

    legend.language = Language::English;
    EXPECT_TRUE(Contains(SvgTexts(SvgDocument(WithLegend(view, colours, legend), "strip")), "operating point I = 10 mA"));
}

// Side by side where the picture is wide enough, one under the other where
// not; nothing to tell leaves the picture as it is.
TEST(Legend, ItemsMoveBelowEachOtherInANarrowPicture)
{
    const ColourScheme colours = SetColours(true);
    Legend legend;
    legend.r_ohm = 1234.5L;
    legend.micrometres_per_pixel = 1.0;
    legend.operating_point = OperatingPoint{OperatingQuantity::VoltageVolt, 5};
    const auto band = [&](int width) {
        Recording picture;
        picture.width = width;
        picture.height = 100;
        return WithLegend(picture, colours, legend).height - 100;
    };
    const int wide = band(1000), narrow = band(150);
    EXPECT_GT(wide, 0);
    EXPECT_GT(narrow, 2 * wide);

    Recording picture;
    picture.width = 300;
    picture.height = 100;
    const Recording same = WithLegend(picture, colours, Legend{});
    EXPECT_EQ(same.height, 100);
    EXPECT_TRUE(same.shapes.empty());
}

// The PDF page drawn at 96 pixels per inch is the PNG within antialiasing,
// and its text (the legend, the colour bar's numbers) is text.
TEST(VectorPicture, PdfIsThePngAndCarriesItsText)
{
    const SolvedExample bent("bent.kvt");
    const ColourScheme colours = SetColours(true);
    const ViewPictures p = Pictures(bent, "density", colours);
    const TemporaryFile pdf("density.pdf");
    ASSERT_EQ(SavePdf(p.shapes, pdf.str()), std::nullopt);

    const TemporaryFile png("density");
    ASSERT_EQ(test::RunCommand("pdftoppm -r 96 -singlefile -png '" + pdf.str() + "' '" + png.str() + "'").status, 0);
    const QImage page(QString::fromStdString(png.str() + ".png"));
    std::filesystem::remove(png.str() + ".png");
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(test::UnmatchedShare(ToImage(p.pixels), page, 144), 0.002);

    const std::string text = test::RunCommand("pdftotext '" + pdf.str() + "' -").output;
    EXPECT_NE(text.find("A per cell width"), std::string::npos) << text;
}

TEST(VectorPicture, AFailedWriteLeavesNoFile)
{
    const SolvedExample strip("strip.kvt");
    const Recording picture = Pictures(strip, "regions", SetColours(true)).shapes;
    const TemporaryFile folder("missing");
    const std::string path = folder.str() + "/picture.svg";
    const auto reason = SaveSvg(picture, path);
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(reason->empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(SavePdf(Recording{}, folder.str()), "the picture is empty");
}

TEST(PictureFormatOf, GoesByTheEnding)
{
    EXPECT_EQ(PictureFormatOf("a.png"), PictureFormat::Png);
    EXPECT_EQ(PictureFormatOf("dir.v2/A.SVG"), PictureFormat::Svg);
    EXPECT_EQ(PictureFormatOf("/tmp/x.Pdf"), PictureFormat::Pdf);
    EXPECT_EQ(PictureFormatOf("picture"), std::nullopt);
    EXPECT_EQ(PictureFormatOf("dir.svg/picture"), std::nullopt);
    EXPECT_EQ(PictureFormatOf("picture.jpg"), std::nullopt);
}

}  // namespace
}  // namespace karvento
