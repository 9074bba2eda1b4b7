// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/report.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <cmath>
#include <filesystem>
#include <regex>

#include "analysis/exact_film.hpp"
#include "drawing/layout.hpp"
#include "drawing/render.hpp"
#include "io/vector_picture.hpp"
#include "io_support.hpp"

namespace karvento {
namespace {

using test::SolvedExample;
using test::TemporaryFile;
using test::WithoutSpaces;

// The number written (German, decimal comma) right after `marker` in the
// text; NaN when the marker is not there.
double NumberAfter(const std::string& text, const std::string& marker)
{
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return std::nan("");
    std::string number;
    for (std::size_t k = at + marker.size(); k < text.size(); ++k) {
        const char c = text[k];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+') number += c;
        else if (c == ',') number += '.';
        else break;
    }
    return number.empty() ? std::nan("") : std::stod(number);
}

// The report of examples/plunge.kvt: a strip of 99 × 40 squares of
// material 1 (R = 2.475 Ω) with a plunge of 10 cells from the bottom edge
// at column 50 (R rises by 0.11160 Ω), the current flow at 10 mA with cells
// of 25 µm, and a continuum estimate.
class ReportTest : public ::testing::Test {
protected:
    ReportTest() : plunge("plunge.kvt")
    {
        page.file_name = "plunge.kvt";
        page.date = "16.12.2025, 11:40";
        page.view_name = "Äquipotentiallinien";
        const ColourScheme colours = SetColours(true);
        page.picture = ReportPicture(RecordView(plunge.arrangement, plunge.grid, colours, View::Equipotentials,
                                                plunge.solution.get(), [](const std::string&) {}),
                                     plunge.arrangement, plunge.grid);
        DescribeArrangement(page, plunge.arrangement, plunge.grid);
        page.legend = MaterialLegend(page, plunge.arrangement, plunge.grid);
        page.cell_size_um = 25;
        page.r_ohm = plunge.solution->r_total;

        ReportFigures figures = FiguresOf(*plunge.field);
        const OperatingPoint point{OperatingQuantity::CurrentMilliampere, 10};
        figures.operating_point = point;
        // The hot spot averaged over a 25 µm square of the drawn strip.
        const PhysicalInput input{25, point, 0.5};
        const AveragedPeak averaged = AveragedPeakOf(FilmOf(plunge.arrangement, plunge.grid.nx, plunge.grid.ny),
                                                     AveragedPeakOptionsFor(input));
        figures.physical = *ToPhysicalUnits(*plunge.field, input, &averaged);
        figures.power_limit_w_per_mm2 = 0.5;
        figures.layout_tcr_ppm = *LayoutTcr(*plunge.field, {100, 0});
        page.figures = figures;

        const Film film = FilmOf(plunge.arrangement, plunge.grid.nx, plunge.grid.ny);
        const CutShape cut = ParseCut("plunge:50,0:up:10");
        page.trim = ReportTrim{cut, std::nullopt, Sweep(film, CutPath(film, cut))};

        ReportContinuum continuum;
        continuum.levels = {{1, 4182, 2.4750000001, 0.1, 0}, {2, 16564, 2.4750000002, 0.2, 0}};
        continuum.estimate = {2.47500000031, 4.4e-10, 1.98, true};
        continuum.grid_r = static_cast<double>(plunge.solution->r_total);
        page.continuum = continuum;
    }

    std::string Text(const std::string& pdf) const
    {
        return WithoutSpaces(test::RunCommand("pdftotext -enc UTF-8 '" + pdf + "' -").output);
    }
    int Pages(const std::string& pdf) const
    {
        const std::string info = test::RunCommand("pdfinfo '" + pdf + "'").output;
        const std::size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }

    SolvedExample plunge;
    ReportPage page;
};

// What poppler says on standard error while it draws the page and reads
// its text: nothing for a sound PDF.
std::string PopplerMessages(const std::string& pdf)
{
    const TemporaryFile png("poppler");
    return test::RunCommand("pdftoppm -r 20 -png '" + pdf + "' '" + png.str() + "' 2>&1 >/dev/null; rm -f '" +
                            png.str() + "'*.png; pdftotext '" + pdf + "' /dev/null 2>&1")
        .output;
}

// The height in points of the smallest word box on any page, from
// pdftotext's word boxes; NaN without words.
double SmallestTextHeight(const std::string& pdf)
{
    const std::string boxes = test::RunCommand("pdftotext -bbox '" + pdf + "' - 2>/dev/null").output;
    const std::regex word("yMin=\"([0-9.]+)\"[^>]*yMax=\"([0-9.]+)\"");
    double smallest = std::nan("");
    for (auto m = std::sregex_iterator(boxes.begin(), boxes.end(), word); m != std::sregex_iterator(); ++m) {
        const double h = std::stod(m->str(2)) - std::stod(m->str(1));
        if (!(h >= smallest)) smallest = h;
    }
    return smallest;
}

TEST_F(ReportTest, PdfTellsTheFileRAndEveryFigure)
{
    ASSERT_EQ(plunge.outcome, CalcOutcome::Success);
    const TemporaryFile pdf("report.pdf");
    ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
    EXPECT_EQ(Pages(pdf.str()), 1);
    const std::string text = Text(pdf.str());

    // Each value whole (pdftotext may put the labels of a table apart from
    // their values).
    for (const char* expected : {"Karvento–Bericht", "plunge.kvt", "16.12.2025,11:40", "Äquipotentiallinien",
                                 // the arrangement: 101 × 40 cells of 25 µm, the strip 99 squares long
                                 "Widerstand1:1Ω/□;Widerstand2:10Ω/□(nichtverwendet)", "25µm;Raster101×40Zellen=2,525mm×1mm",
                                 "Widerstand1:100,000%,Widerstand2:0,000%", "100,00ppm/K", "I=10mA,U=0,02475V,P=0,2475",
                                 // 10 mA over 1 mm of width
                                 "höchstens0,01A/mm", "eingehalten",
                                 // the cut and the continuum estimate
                                 "StichschnittabZelle(50,0)nachoben,10Zellen", "Nach10Zellen", "R=2,475Ω±440pΩ",
                                 "(beobachteteOrdnung1,98)", "k=1,2(16564KnoteninderfeinstenStufe)"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // R to full precision: 18 digits of 2.475 Ω less the electrodes' tiny resistance.
    EXPECT_NEAR(NumberAfter(text, "R="), 2.475, 1e-7);
    EXPECT_NE(text.find("R=2,47499997153528"), std::string::npos) << text;
    const double mean_power_density = 1e-4 * 2.475 / (99 * 40 * 0.025 * 0.025);
    EXPECT_NEAR(NumberAfter(text, "W/mm²inZelle(99,39),imMittel"), mean_power_density, 1e-4 * mean_power_density);
    // On a uniform strip the averaged peak is the strip's density, and the
    // limit is judged on it.
    EXPECT_NE(text.find("Leistungsdichte0,0001W/mm²±"), std::string::npos) << text;   // 10 mA · 2.475 Ω over 2.475 mm²
    EXPECT_NE(text.find("Stromdichte0,01A/mm±"), std::string::npos) << text;
    const std::size_t averaged = text.find("GemittelteSpitze");
    ASSERT_NE(averaged, std::string::npos) << text;
    EXPECT_NE(text.find("25µm", averaged), std::string::npos) << text;
    EXPECT_NE(text.find("(gemittelteSpitze)"), std::string::npos) << text;
    // After the 10 cells, R with its rise in per cent: "R = 2,5866 Ω (+4,509 %)".
    std::smatch cut;
    ASSERT_TRUE(std::regex_search(text, cut, std::regex("R=([0-9]+,[0-9]+)Ω\\(\\+"))) << text;
    EXPECT_NEAR(NumberAfter(cut.str(0), "R="), 2.475 + 0.11160, 1e-5);
    // The cut's table: the uncut strip and every one of its 10 cells.
    EXPECT_NE(text.find("ZellenZelleRΔR"), std::string::npos) << text;
    EXPECT_NE(text.find("10(50,9)"), std::string::npos) << text;
    // No sweep of the drawn shape: neither its column nor its curve.
    for (const char* absent : {"GezeichneteForm", "Schnittbreite", "±Fehler", "RdesGittersΔR"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent << "\n" << text;
}

// The plunge's sweep on the drawn shape (one-cell kerf, levels k = 1, 2):
// its column in the cut's table, its curve in the chart, and the trim at a
// target stated from the drawn shape, or that it is not reached.
TEST_F(ReportTest, TheDrawnShapesSweepBesideTheGrids)
{
    const Film film = FilmOf(plunge.arrangement, plunge.grid.nx, plunge.grid.ny);
    const CutShape cut = ParseCut("plunge:50,0:up:10");
    ShapeSweepOptions options;
    options.max_nodes = 20'000;
    const ShapeSweepResult shape = SweepDrawnShape(film, CutTrack(film, cut), 10, options);
    ASSERT_TRUE(shape.steps.size() == 10 && shape.steps[9].available());
    // The grid's rise of 0.11160 Ω is 4.3 % below the drawn shape's, within the estimate's error.
    EXPECT_NEAR(shape.steps[9].r - 2.475, 0.11160 / (1 - 0.043), shape.steps[9].error + 1e-4);
    page.trim->shape = shape;

    const TemporaryFile pdf("report.pdf");
    ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
    // The chart across the page with the wide table below it: at 7 pt and
    // more this goes on to a second page.
    EXPECT_EQ(Pages(pdf.str()), 2);
    EXPECT_EQ(PopplerMessages(pdf.str()), "");
    EXPECT_GE(SmallestTextHeight(pdf.str()), 7.0);
    std::string text = Text(pdf.str());
    for (const char* expected : {"GezeichneteForm", "SchnittbreiteeineZelle,k=1,2", "RdesGittersΔRRdergezeichnetenForm",
                                 "RdergezeichnetenForm±Fehler"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Every step's row: R of the grid, its rise, R of the drawn shape ± error.
    const std::regex row("\\+[0-9,]+mΩ([0-9,]+)Ω±");
    std::vector<double> drawn;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), row); m != std::sregex_iterator(); ++m)
        drawn.push_back(std::stod(std::regex_replace(m->str(1), std::regex(","), ".")));
    ASSERT_EQ(drawn.size(), 10u) << text;
    EXPECT_NEAR(drawn.back(), shape.steps[9].r, 1e-5);
    // Without a target nothing is said about trimming the drawn shape.
    EXPECT_EQ(text.find("Abgleich(gezeichneteForm)"), std::string::npos) << text;

    // A target between the drawn shape's 6th and 7th cell: reached with 7
    // cells, while the grid's sweep needs at least as many.
    const double target = (shape.steps[5].r + shape.steps[6].r) / 2;
    page.trim->target_ohm = target;
    page.trim->sweep = Sweep(film, CutPath(film, cut), {target});
    ASSERT_TRUE(page.trim->sweep.trim && page.trim->sweep.trim->reached);
    ASSERT_GE(page.trim->sweep.steps.size(), 7u);
    page.trim->shape = SweepDrawnShape(film, CutTrack(film, cut), page.trim->sweep.steps.size(), options);
    ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
    text = Text(pdf.str());
    // (pdftotext may run a wrapped label into its value.)
    for (const std::string& expected : {std::string("Abgleich(Gitter)"), std::string("7Zellen,R="),
                                       std::to_string(page.trim->sweep.trim->cut_length) + "Zellen,Überschreitung"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // A target above the whole cut: not reached, and by how much.
    page.trim->target_ohm = shape.steps[9].r + 0.01;
    page.trim->sweep = Sweep(film, CutPath(film, cut), {*page.trim->target_ohm});
    page.trim->shape = shape;
    ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
    text = Text(pdf.str());
    EXPECT_NE(text.find("Zielwertinden10simuliertenZellennichterreicht,"), std::string::npos) << text;
    EXPECT_NE(text.find("esfehlen10mΩ"), std::string::npos) << text;
}

// The page drawn by pdftoppm: the picture's region holds the view (the
// colour of material 1 over much of it), not an empty box.
TEST_F(ReportTest, PictureIsOnThePage)
{
    const TemporaryFile pdf("report.pdf"), png("page");
    ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
    ASSERT_EQ(test::RunCommand("pdftoppm -r 50 -singlefile -png '" + pdf.str() + "' '" + png.str() + "'").status, 0);
    const QImage image(QString::fromStdString(png.str() + ".png"));
    std::filesystem::remove(png.str() + ".png");
    ASSERT_FALSE(image.isNull());
    const Colour wid1 = SetColours(true).material(Material::Wid1);
    int orange = 0, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - wid1.r) < 24 && std::abs(c.green() - wid1.g) < 24 && std::abs(c.blue() - wid1.b) < 24) {
                ++orange;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // At 50 dpi the A4 page is 413 × 585 pixels; the picture, as wide as the
    // text (180 mm, 354 pixels) and in the strip's proportions, has about
    // 354 × 140 pixels of material 1, less its lines.
    EXPECT_GT(orange, 20000);
    EXPECT_GT(bottom - top, 100);
}

// Without a calculation the page says so and has none of the analyses.
TEST_F(ReportTest, UncalculatedArrangementHasItsPageToo)
{
    ReportPage bare;
    bare.file_name = "Unbenannt";
    bare.date = "1.1.2026";
    DescribeArrangement(bare, plunge.arrangement, plunge.grid);
    const TemporaryFile pdf("bare.pdf");
    ASSERT_EQ(WriteReportPdf(bare, pdf.str()), std::nullopt);
    EXPECT_EQ(Pages(pdf.str()), 1);
    const std::string text = Text(pdf.str());
    EXPECT_NE(text.find("nochnichtberechnet"), std::string::npos) << text;
    EXPECT_NE(text.find("nichtangegeben;Raster101×40Zellen"), std::string::npos) << text;
    EXPECT_EQ(text.find("Abgleich"), std::string::npos) << text;
}

TEST_F(ReportTest, AFailedWriteLeavesTheOldFile)
{
    const TemporaryFile folder("missing");
    const auto reason = WriteReportPdf(page, folder.str() + "/report.pdf");
    ASSERT_TRUE(reason.has_value());
    EXPECT_FALSE(std::filesystem::exists(folder.path()));
    EXPECT_TRUE(WriteReportPdf(page, "/dev/full").has_value());
}

// Without an operating point the figures are per cell at 1 A; with one
// they are at the operating point only.
TEST_F(ReportTest, PerCellFiguresAt1AOnlyWithoutAnOperatingPoint)
{
    const TemporaryFile pdf("report.pdf");
    ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
    std::string text = Text(pdf.str());
    EXPECT_EQ(text.find("bei1A"), std::string::npos) << text;
    EXPECT_NE(text.find("höchstens0,0001W/mm²inZelle(99,39)"), std::string::npos) << text;

    page.figures = FiguresOf(*plunge.field);
    ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
    text = Text(pdf.str());
    // the flow of a uniform strip: 1 A over 40 cells, no hot spot above the mean
    for (const char* expected : {"GrößteLeistungbei1A", "0,025AjeZellbreiteinZelle", "das1,00-FachedesMittels"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("Arbeitspunkt"), std::string::npos) << text;
}

// Each section where it applies and nowhere else; poppler reads every
// page without a message, and no word on it is below 7 pt.
TEST_F(ReportTest, SectionsWhereTheyApplyInASoundPdf)
{
    page.title = {"Sensorplatine X", "R12", "C", "E. Muster"};
    const TemporaryFile full("full.pdf"), bare("bare.pdf");
    ASSERT_EQ(WriteReportPdf(page, full.str()), std::nullopt);
    ReportPage uncalculated;
    uncalculated.file_name = "plunge.kvt";
    uncalculated.date = page.date;
    DescribeArrangement(uncalculated, plunge.arrangement, plunge.grid);
    ASSERT_EQ(WriteReportPdf(uncalculated, bare.str()), std::nullopt);
    for (const TemporaryFile* pdf : {&full, &bare}) {
        EXPECT_EQ(PopplerMessages(pdf->str()), "") << pdf->str();
        EXPECT_GE(SmallestTextHeight(pdf->str()), 7.0) << pdf->str();
    }
    const std::string text = Text(full.str()), empty = Text(bare.str());
    for (const char* expected : {"Projekt", "SensorplatineX", "Teil", "R12", "Revision", "Bearbeiter", "E.Muster",
                                 "Stromfluss", "Abgleich", "Genauigkeit:RdergezeichnetenForm", "Elektrode+", "Elektrode−",
                                 "Widerstand1:1Ω/□"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // Material 2 is not drawn: only the pastes' line names it, not the legend.
    const std::size_t wid2 = text.find("Widerstand2:10Ω/□");
    ASSERT_NE(wid2, std::string::npos) << text;
    EXPECT_EQ(text.find("Widerstand2:10Ω/□", wid2 + 1), std::string::npos) << text;
    for (const char* absent : {"Stromfluss", "Abgleich", "Genauigkeit", "ÜBERSCHRITTEN", "eingehalten"})
        EXPECT_EQ(empty.find(absent), std::string::npos) << absent << "\n" << empty;
}

// R rounded to the place of its uncertainty's leading digit, with the
// unit prefix, trailing zeros kept.
TEST(RoundedOhm, TheDigitsTheUncertaintySupports)
{
    struct Case {
        long double r;
        double relative_error;
        const char* expected;
    };
    const long double r = 10012.9009135820992L;
    for (const Case& c : {Case{r, 1e-2, "10,0 kΩ"}, Case{r, 1e-5, "10,0129 kΩ"}, Case{r, kGridModelAgreement, "10,0 kΩ"},
                          Case{2.47499997153528L, 1e-5, "2,47500 Ω"}, Case{999.96L, 1e-5, "999,960 Ω"},
                          Case{999.96L, 1e-3, "1,0000 kΩ"}, Case{0.0123456L, 1e-2, "12,3 mΩ"},
                          Case{123456.0L, 0.4, "120 kΩ"}})
        EXPECT_EQ(RoundedOhm(c.r, static_cast<double>(c.r) * c.relative_error), c.expected)
            << static_cast<double>(c.r) << " " << c.relative_error;
    // Without an uncertainty: six digits, as elsewhere.
    EXPECT_EQ(RoundedOhm(r, 0), "10,0129 kΩ");
}

// The page's R: rounded to the drawn shape's error where it was estimated
// (errors of 1e-2 and 1e-5 of R), to the grid model's agreement where not;
// the full precision always in the line below.
TEST_F(ReportTest, RIsRoundedToWhatIsKnown)
{
    struct Case {
        std::optional<double> relative_error;
        const char* r;
        const char* basis;
    };
    const double estimate = page.continuum->estimate.r;
    for (const Case& c : {Case{1e-2, "R=2,48Ω", "gerundetaufihrengeschätztenFehler±25mΩ"},
                          Case{1e-5, "R=2,47500Ω", "gerundetaufihrengeschätztenFehler±25µΩ"},
                          Case{std::nullopt, "R=2,47Ω", "gerundetaufdieAbweichungdesGittermodells"}}) {
        if (c.relative_error)
            page.continuum->estimate.error = estimate * *c.relative_error;
        else
            page.continuum.reset();
        const TemporaryFile pdf("report.pdf");
        ASSERT_EQ(WriteReportPdf(page, pdf.str()), std::nullopt);
        const std::string text = Text(pdf.str());
        // The first R on the page, the headline.
        EXPECT_EQ(text.find("R="), text.find(c.r)) << c.r << "\n" << text;
        EXPECT_NE(text.find(c.basis), std::string::npos) << c.basis << "\n" << text;
        EXPECT_NE(text.find("RdesGittersmitallenStellen:R=2,47499997153528"), std::string::npos) << text;
    }
}

// A limit judged says how far it is kept or exceeded, in green or red.
TEST_F(ReportTest, LimitWithItsMarginInColour)
{
    // Pixels of the verdict's red (#c62828) and green (#1a7f37); the rest
    // of the page is the same on both.
    const auto pixels = [](const std::string& pdf, QColor colour) {
        const TemporaryFile png("limit");
        test::RunCommand("pdftoppm -r 100 -singlefile -png '" + pdf + "' '" + png.str() + "'");
        const QImage image(QString::fromStdString(png.str() + ".png"));
        std::filesystem::remove(png.str() + ".png");
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                     std::abs(c.blue() - colour.blue()) < 40;
            }
        return n;
    };
    const QColor red(198, 40, 40), green(26, 127, 55);
    const TemporaryFile pass("pass.pdf"), fail("fail.pdf");
    ASSERT_EQ(WriteReportPdf(page, pass.str()), std::nullopt);
    // 1e-4 W/mm² against 0.5 W/mm²: all but 0.02 % in reserve.
    EXPECT_NE(Text(pass.str()).find("eingehalten,100%Reserve"), std::string::npos) << Text(pass.str());

    // The same strip against 4e-5 W/mm²: 1e-4 is 150 % over it.
    ReportFigures& f = *page.figures;
    const PhysicalInput input{25, *f.operating_point, 4e-5};
    const AveragedPeak averaged = AveragedPeakOf(FilmOf(plunge.arrangement, plunge.grid.nx, plunge.grid.ny),
                                                 AveragedPeakOptionsFor(input));
    f.physical = *ToPhysicalUnits(*plunge.field, input, &averaged);
    f.power_limit_w_per_mm2 = 4e-5;
    ASSERT_EQ(WriteReportPdf(page, fail.str()), std::nullopt);
    EXPECT_NE(Text(fail.str()).find("ÜBERSCHRITTENum150%"), std::string::npos) << Text(fail.str());
    EXPECT_GT(pixels(fail.str(), red), pixels(pass.str(), red) + 100);
    EXPECT_GT(pixels(pass.str(), green), pixels(fail.str(), green) + 100);
}

// The picture of an arrangement in a large grid: its cells and one around
// them, not the empty raster.
TEST(ReportPicture, TheArrangementWithACellAround)
{
    const GridGeometry grid = GeometryForGrid(101, 62, 16);
    Arrangement a{};
    for (int i = 10; i <= 20; ++i)
        for (int j = 5; j <= 8; ++j) a.quad[i][j] = i == 10 ? Material::Plus : i == 20 ? Material::Minus : Material::Wid1;
    Recorder recorder(grid.area_right, grid.area_bottom);
    DrawView(recorder, a, grid, SetColours(true), View::Regions, nullptr, [](const std::string&) {});
    const Recording cut = ReportPicture(recorder.recording(), a, grid);
    // 11 × 4 cells and a cell on each side, with the grid line at the far edge.
    EXPECT_EQ(cut.width, 13 * 16 + 1);
    EXPECT_EQ(cut.height, 6 * 16 + 1);
    // Material 1's first cell (11, 8) lies two cells in from the left and
    // one from the top (its fill takes in the grid line above it).
    const Colour wid1 = SetColours(true).material(Material::Wid1);
    int left = cut.width, top = cut.height;
    for (const Shape& shape : cut.shapes)
        if (const auto* r = std::get_if<RectShape>(&shape); r && r->fill && *r->fill == wid1)
            left = std::min(left, r->left), top = std::min(top, r->top);
    EXPECT_EQ(left, 2 * 16);
    EXPECT_EQ(top, 16 - 1);
}

// Content for more than a page goes on to a second page at the same type
// size: the report on A6.
TEST_F(ReportTest, TooMuchForOnePageTakesASecond)
{
    const TemporaryFile pdf("a6.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf.str()));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(8, 8, 8, 8),
                                         QPageLayout::Millimeter));
        QPainter painter(&writer);
        PaintReport(painter, QRectF(0, 0, writer.width(), writer.height()), 600 / 25.4, page,
                    [&] { return writer.newPage(); });
    }
    EXPECT_GE(Pages(pdf.str()), 2);
    EXPECT_EQ(PopplerMessages(pdf.str()), "");
    EXPECT_GE(SmallestTextHeight(pdf.str()), 7.0);
    const std::string text = Text(pdf.str());
    for (const char* expected : {"Karvento–Bericht", "Stromfluss", "Abgleich", "Genauigkeit"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST(GermanCutText, NamesEveryKind)
{
    EXPECT_EQ(GermanCutText(ParseCut("l:10,4:up:6:right:12")),
              "L-Schnitt ab Zelle (10, 4) nach oben, 6 Zellen, dann nach rechts abbiegend 12 Zellen");
    EXPECT_EQ(GermanCutText(ParseCut("plunge:3,0:left:1")), "Stichschnitt ab Zelle (3, 0) nach links, 1 Zelle");
    EXPECT_EQ(GermanCutText(ParseCut("double:5,0:up:4:-3")),
              "Doppelstichschnitt ab Zelle (5, 0) nach oben, 4 Zellen, zweiter Stich um -3 Zellen versetzt");
    EXPECT_EQ(GermanCutText(ParseCut("serpentine:2,0:up:5:3:4")),
              "Serpentinenschnitt ab Zelle (2, 0) nach oben, 5 Zellen, 4 Stiche im Abstand von 3 Zellen");
}

}  // namespace
}  // namespace karvento
