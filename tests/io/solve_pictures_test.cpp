// SPDX-License-Identifier: GPL-3.0-or-later
// karvento-solve --svg and --pdf: the view of --png as shapes, with the
// legend below it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include "io_support.hpp"

namespace karvento {
namespace {

using test::TemporaryFile;

int Solve(const std::string& arguments)
{
    const std::string command = std::string(KARVENTO_SOLVE) + " " + KARVENTO_EXAMPLES + "/strip.kvt " + arguments +
                                " >/dev/null 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SolvePictures, SvgAndPdfAreThePngWithALegend)
{
    const TemporaryFile png("view.png"), svg("view.svg"), pdf("view.pdf");
    ASSERT_EQ(Solve("--png " + png.str() + " --svg " + svg.str() + " --pdf " + pdf.str() +
                    " --view equipotentials --cell-size 25 --current 10"),
              0);
    const QImage pixels(QString::fromStdString(png.str()));
    ASSERT_FALSE(pixels.isNull());

    // The SVG: well-formed, as wide as the PNG and taller by its legend.
    QFile file(QString::fromStdString(svg.str()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    QXmlStreamReader xml(document);
    QString texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::Characters) texts += xml.text();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    QSvgRenderer renderer(document);
    ASSERT_TRUE(renderer.isValid());
    const QSize size = renderer.defaultSize();
    EXPECT_EQ(size.width(), pixels.width());
    EXPECT_GT(size.height(), pixels.height());
    QImage drawn(size, QImage::Format_RGB32);
    drawn.fill(Qt::magenta);
    {
        QPainter painter(&drawn);
        renderer.render(&painter);
    }
    EXPECT_LT(test::UnmatchedShare(pixels, drawn.copy(0, 0, pixels.width(), pixels.height()), 144), 0.002);
    // The legend in English: R (2 Ω), the scale (25 µm cells), the operating point.
    for (const char* expected : {"R = 2 ", "Ω", "100 µm", "operating point I = 10 mA"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << " in " << texts.toStdString();

    // The PDF: its text is text (pdftotext guesses the spaces).
    const std::string text = test::WithoutSpaces(test::RunCommand("pdftotext -enc UTF-8 '" + pdf.str() + "' -").output);
    for (const char* expected : {"R=2Ω", "100µm", "operatingpointI=10mA"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
}

}  // namespace
}  // namespace karvento
