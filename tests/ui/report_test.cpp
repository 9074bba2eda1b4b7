// SPDX-License-Identifier: GPL-3.0-or-later
// What leaves the main window: the picture in the format of its file's
// ending, and the report saved as a PDF or handed to the print dialog.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <cstdio>
#include <filesystem>

#include "main_window_fixture.hpp"
#include "model/arrangement_file.hpp"

namespace karvento::test {
namespace {

namespace fs = std::filesystem;

class ReportTest : public MainWindowLogicTest {
protected:
    void SetUp() override
    {
        folder = fs::path(::testing::TempDir()) /
                 ("karvento-report-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Start();
        DrawStrip();
        window.OnCalculateClicked();
        window.OnEquipotentialsClicked();
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // pdftotext's reading of the PDF, without the blanks it guesses.
    static std::string PdfText(const std::string& path)
    {
        std::string text;
        FILE* pipe = ::popen(("pdftotext -enc UTF-8 '" + path + "' -").c_str(), "r");
        if (!pipe) return text;
        std::array<char, 4096> buffer{};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
        ::pclose(pipe);
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
        return text;
    }

    fs::path folder;
};

// The picture goes by the ending: a PNG of the pixels as before, an SVG or
// PDF of the same view as shapes with the legend below; another ending is
// refused and writes nothing.
TEST_F(ReportTest, ExportWritesTheFormatOfTheEnding)
{
    dialogs.file_names = {Path("picture.svg"), Path("picture.PDF"), Path("picture.jpg")};
    window.OnExportClicked();
    window.OnExportClicked();
    window.OnExportClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Das Bild konnte nicht in „" + Path("picture.jpg") +
                                            "“ gespeichert werden:\r\rUnbekannte Dateiendung: bitte .png, .svg oder "
                                            ".pdf wählen.");
    EXPECT_FALSE(fs::exists(Path("picture.jpg")));

    QFile pdf(QString::fromStdString(Path("picture.PDF")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));

    // The SVG drawn back: the drawing area as the canvas shows it, the
    // legend (R = 4/3 Ω) below it.
    QSvgRenderer svg(QString::fromStdString(Path("picture.svg")));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.defaultSize().width(), g.area_right);
    EXPECT_GT(svg.defaultSize().height(), g.area_bottom);
    QImage drawn(svg.defaultSize(), QImage::Format_RGB32);
    drawn.fill(Qt::magenta);
    {
        QPainter painter(&drawn);
        svg.render(&painter);
    }
    int far_off = 0;
    for (int y = 1; y + 1 < g.area_bottom; ++y)
        for (int x = 1; x + 1 < g.area_right; ++x) {
            // A pixel of the canvas has one within a pixel of it in the SVG's
            // drawing, allowing for antialiasing.
            const Colour c = window.canvas().pixel(x, y);
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const QRgb d = drawn.pixel(x + dx, y + dy);
                    near = std::abs(qRed(d) - c.r) <= 144 && std::abs(qGreen(d) - c.g) <= 144 &&
                           std::abs(qBlue(d) - c.b) <= 144;
                }
            far_off += !near;
        }
    EXPECT_LT(far_off, g.area_right * g.area_bottom / 500);
    QFile file(QString::fromStdString(Path("picture.svg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("R = 1,33333 ")) << "the legend's R, German";
    EXPECT_TRUE(text.contains("<polyline")) << "the equipotential lines";
}

// The picture follows the view: the density view brings its colour bar,
// the cut its kerf over the regions.
TEST_F(ReportTest, ThePictureIsTheViewShown)
{
    EXPECT_EQ(window.shown_view().kind, ShownView::Kind::Equipotentials);
    const int equipotentials_width = window.ShownViewWithLegend(colours).width;
    window.ShowDensityView(true);
    EXPECT_EQ(window.shown_view().kind, ShownView::Kind::Density);
    EXPECT_TRUE(window.shown_view().logarithmic);
    EXPECT_GT(window.ShownViewWithLegend(colours).width, equipotentials_width) << "with the colour bar";
    window.ShowCutPath({{kStripFirstColumn, kStripFirstRow}});
    EXPECT_EQ(window.shown_view().kind, ShownView::Kind::Cut);
    bool kerf = false;
    for (const Shape& s : window.ShownViewWithLegend(colours).shapes)
        if (const auto* r = std::get_if<RectShape>(&s)) kerf = kerf || (r->fill && *r->fill == Colour{200, 0, 0});
    EXPECT_TRUE(kerf);
    Choose(Control::ViewChoice, 1);
    window.OnViewChosen();
    EXPECT_EQ(window.shown_view().kind, ShownView::Kind::Network);
    Drag(Material::Wid1, 1, 1, 1, 1);
    EXPECT_EQ(window.shown_view().kind, ShownView::Kind::Regions);
}

// The report's PDF: the file, R for the document's pastes (material 1 at
// 100 Ω/□ makes the strip of 4/3 squares 133.33 Ω), the figures at the
// analysis window's operating point.
TEST_F(ReportTest, ReportIsSavedAsAPdf)
{
    SetSheetResistances(a, 100, 1000);
    window.OnCalculateClicked();
    AnalysisState state;
    state.operating_point = OperatingPoint{OperatingQuantity::CurrentMilliampere, 10};
    dialogs.analysis = state;
    dialogs.file_names = {Path("bericht.pdf")};
    window.OnReportClicked();
    EXPECT_EQ(dialogs.file_dialogs.back(), "report");
    EXPECT_EQ(dialogs.suggestions.back(), "Anordnung.pdf");
    EXPECT_TRUE(dialogs.messages.empty());
    const std::string text = PdfText(Path("bericht.pdf"));
    for (const char* expected : {"Unbenannt", "R=133,333333", "Widerstand1:100Ω/□", "Widerstand2:1kΩ/□(nichtverwendet)",
                                 "I=10mA", "U=1,333V", "100µm"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    dialogs.file_names = {"/dev/full"};
    window.OnReportClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Der Bericht konnte nicht in „/dev/full“ gespeichert werden:\r\rNo space left on device");
}

// The title block: asked field by field, a change of the document, on the
// report, saved in the file and read back when it is opened.
TEST_F(ReportTest, TitleBlockIsKeptWithTheDocument)
{
    dialogs.file_names = {Path("plain.kvt")};
    window.OnSaveAsClicked();
    ASSERT_FALSE(window.modified());
    dialogs.file_names = {"Sensorplatine X", " R12 ", "C", "E. Muster"};
    window.OnTitleBlockClicked();
    EXPECT_TRUE(window.modified());
    EXPECT_EQ(window.ReportNow().title, (ReportTitle{"Sensorplatine X", "R12", "C", "E. Muster"}));
    dialogs.file_names = {Path("titled.kvt")};
    window.OnSaveAsClicked();
    EXPECT_FALSE(window.modified());
    EXPECT_EQ(ReadArrangementFile(Path("titled.kvt")).title, (FileTitle{"Sensorplatine X", "R12", "C", "E. Muster"}));
    // Cancelled half-way: nothing changes.
    dialogs.file_names = {"Anderes Projekt", std::nullopt};
    window.OnTitleBlockClicked();
    EXPECT_FALSE(window.modified());
    EXPECT_EQ(window.title().project, "Sensorplatine X");
    // Opened again: each file's own title block.
    dialogs.file_names = {Path("plain.kvt")};
    window.OnOpenClicked();
    EXPECT_EQ(window.title(), FileTitle{});
    dialogs.file_names = {Path("titled.kvt")};
    window.OnOpenClicked();
    EXPECT_EQ(window.title(), (FileTitle{"Sensorplatine X", "R12", "C", "E. Muster"}));
    EXPECT_FALSE(window.modified());
    EXPECT_TRUE(dialogs.messages.empty());
}

// Ctrl+P hands the same page to the print dialog; a failure is reported.
TEST_F(ReportTest, PrintHandsTheReportToThePrintDialog)
{
    window.OnPrintClicked();
    ASSERT_EQ(dialogs.printed.size(), 1u);
    const ReportPage& page = dialogs.printed[0];
    EXPECT_EQ(page.file_name, "Unbenannt");
    ASSERT_TRUE(page.r_ohm.has_value());
    EXPECT_NEAR(static_cast<double>(*page.r_ohm), 4.0 / 3.0, 1e-8);
    EXPECT_EQ(page.view_name, "Äquipotential-Linien");
    EXPECT_GT(page.picture.width, 0);
    ASSERT_TRUE(page.figures.has_value());
    EXPECT_FALSE(page.figures->operating_point.has_value()) << "the analysis window was never opened";
    EXPECT_FALSE(page.trim.has_value());

    dialogs.print_failure = "Der Drucker nimmt keinen Auftrag an.";
    window.OnPrintClicked();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Der Bericht konnte nicht gedruckt werden:\r\rDer Drucker nimmt keinen Auftrag an.");
}

}  // namespace
}  // namespace karvento::test
