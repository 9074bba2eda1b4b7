// SPDX-License-Identifier: GPL-3.0-or-later
// SVG documents and pictures written to attack the readers: references
// outside the file (to a FIFO, which would block whoever opens it), <use>
// expanding beyond any budget or in a circle, transforms that leave no
// area, pictures too large or too detailed to trace.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "io/bitmap_import.hpp"
#include "io/geometry_import.hpp"
#include "io/import_error.hpp"
#include "io/svg_import.hpp"

namespace karvento {
namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    return text;
}

class HostileSvg : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("karvento-hostile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        fifo_ = (folder_ / "fifo").string();
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Reads the document; says whether anything opened the FIFO meanwhile.
    // A watcher keeps opening the FIFO's writing end without blocking,
    // which succeeds only while a reader has it open (or waits in open for
    // a writer, which the watcher then lets go on).
    bool OpensTheFifo(const std::string& svg, Geometry& g)
    {
        std::atomic<bool> done{false}, opened{false};
        std::thread watcher([&] {
            while (!done) {
                const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        try {
            g = ReadSvg(svg);
        } catch (...) {
            done = true;
            watcher.join();
            throw;
        }
        done = true;
        watcher.join();
        return opened;
    }

    std::filesystem::path folder_;
    std::string fifo_;
};

// Each document refers to the FIFO in its own way; each reads its green
// square without opening it and reports what it left out.
TEST_F(HostileSvg, NothingOutsideTheFileIsOpened)
{
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10mm" height="10mm" viewBox="0 0 10 10">)";
    const std::string square = R"(<rect width="10" height="10" fill="#00ff00"/></svg>)";
    struct Case {
        std::string svg, ignored;
    };
    const std::vector<Case> cases{
        {head + R"(<image href="file://FIFO" width="5" height="5"/>)" + square, "<image href=\"file://FIFO\">"},
        {head + R"(<image xlink:href="FIFO" width="5" height="5"/>)" + square, "<image xlink:href=\"FIFO\">"},
        {head + R"(<use xlink:href="FIFO#a"/>)" + square, "xlink:href=\"FIFO#a\""},
        {head + R"x(<rect width="1" height="1" fill="url(FIFO#p)"/>)x" + square, "fill=\"url(FIFO#p)\""},
        {head + R"x(<style>@import url(FIFO);</style>)x" + square, "<style> @import"},
        {R"(<?xml version="1.0"?><?xml-stylesheet type="text/css" href="FIFO"?>)" + head + square,
         "<?xml-stylesheet type=\"text/css\" href=\"FIFO\"?>"},
        {R"(<?xml version="1.0"?><!DOCTYPE svg [<!ENTITY e SYSTEM "FIFO">]>)" + head + "<desc>&e;</desc>" + square, "<!DOCTYPE>"},
    };
    for (const Case& c : cases) {
        const std::string svg = Replace(c.svg, "FIFO", fifo_);
        Geometry g;
        ASSERT_FALSE(OpensTheFifo(svg, g)) << svg;
        const Shape* green = nullptr;
        for (const Shape& s : g.shapes)
            for (const ShapeKey& k : s.keys)
                if (k.name == "#00ff00") green = &s;
        ASSERT_NE(green, nullptr) << svg;
        EXPECT_NEAR(std::abs(SignedArea(green->rings.at(0))), 1e8, 1) << svg;
        ASSERT_FALSE(g.ignored.empty()) << svg;
        EXPECT_EQ(g.ignored[0], Replace(c.ignored, "FIFO", fifo_)) << svg;
    }
    // The report says what was left out, in both languages.
    ImportSettings settings;
    settings.pitch_um = 1000;
    settings.map.add("*=1");
    const Imported imported = ImportGeometry(ReadSvg(Replace(cases[0].svg, "FIFO", fifo_)), settings, 100, 100);
    const std::vector<std::string> en = ImportReport(imported, Language::English), de = ImportReport(imported, Language::German);
    EXPECT_EQ(en.back(), "left out, as an import reads nothing outside its file: <image href=\"file://" + fifo_ + "\">");
    EXPECT_EQ(de.back(), "weggelassen, da ein Import nichts außerhalb seiner Datei liest: <image href=\"file://" + fifo_ + "\">");
}

// A group at each level uses the level below twice: level n draws 2ⁿ
// squares. Ten levels draw 1024; thirty (2 KB, once 2³⁰ bounds for Qt SVG
// to compute) are refused.
std::string Doubling(int levels, bool view_box)
{
    std::string s = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10")") +
                    (view_box ? R"( viewBox="0 0 10 10")" : "") + R"(><defs><rect id="l0" width="1" height="1" fill="#00ff00"/>)";
    for (int k = 1; k <= levels; ++k)
        s += "<g id=\"l" + std::to_string(k) + "\"><use xlink:href=\"#l" + std::to_string(k - 1) + "\"/><use xlink:href=\"#l" +
             std::to_string(k - 1) + "\" x=\"0.1\"/></g>";
    return s + "</defs><use xlink:href=\"#l" + std::to_string(levels) + "\"/></svg>";
}

TEST(SvgUse, ExpansionIsBounded)
{
    // (Qt SVG draws fewer than the 1024 squares: it does not repeat every
    // use of a use.)
    const std::size_t ten = ReadSvg(Doubling(10, true)).shapes.size();
    EXPECT_GT(ten, 0u);
    EXPECT_LE(ten, 1024u);
    for (bool view_box : {false, true}) {
        try {
            ReadSvg(Doubling(30, view_box));
            ADD_FAILURE();
        } catch (const ImportError& e) {
            EXPECT_EQ(e.id, MessageId::ImportSvgTooComplex);
            EXPECT_EQ(std::string(e.what()), "the SVG picture draws more than 1000000 elements through <use> or nests them more than 1024 levels deep");
        }
    }
    // Elements nested deeper than the limit.
    std::string deep = R"(<svg xmlns="http://www.w3.org/2000/svg">)";
    for (int k = 0; k < 2000; ++k) deep += "<g>";
    for (int k = 0; k < 2000; ++k) deep += "</g>";
    EXPECT_THROW(ReadSvg(deep + "</svg>"), ImportError);
}

// References in a circle are cut where they close it: the square is drawn.
TEST(SvgUse, CirclesAreCut)
{
    const Geometry g = ReadSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="10" height="10" viewBox="0 0 10 10">
        <g id="a"><rect width="1" height="1" fill="#00ff00"/><use xlink:href="#b"/></g>
        <g id="b"><use xlink:href="#a"/></g>
        <g id="c"><use xlink:href="#c"/></g></svg>)");
    ASSERT_FALSE(g.shapes.empty());
    for (const Shape& s : g.shapes) EXPECT_NEAR(std::abs(SignedArea(s.rings.at(0))), std::pow(25400.0 / 96, 2), 1e-3);
}

// A picture squeezed to nothing, blown up beyond the numbers, or in a
// view box of 1e300 units has no shapes.
TEST(SvgDegenerate, NoAreaIsNoShape)
{
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" viewBox="0 0 10 10">)";
    for (const std::string svg : {head + R"x(<rect width="10" height="10" transform="scale(0)"/></svg>)x",
                                  head + R"x(<rect width="10" height="10" transform="scale(1e300)"/></svg>)x",
                                  head + R"x(<rect width="10" height="10" transform="matrix(1e300 0 0 1e300 0 0)"/></svg>)x",
                                  std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10mm" height="10mm" viewBox="0 0 1e300 1e300">)") +
                                      R"(<rect width="10" height="10"/></svg>)"}) {
        MaterialMap map;
        map.add("*=1");
        try {
            MapGeometry(ReadSvg(svg), map);
            ADD_FAILURE() << svg;
        } catch (const ImportError& e) {
            EXPECT_EQ(e.id, MessageId::ImportNoShapes) << svg;
        }
    }
}

// 4000 × 4000 pixels of two colours: two halves trace to two rectangles;
// a chequerboard, 16 million regions, is refused before it is traced.
TEST(HostilePicture, LargePicturesAreTracedOrRefused)
{
    QImage image(4000, 4000, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 4000; ++y)
        for (int x = 2000; x < 4000; ++x) image.setPixel(x, y, 0xff00ff00);
    const Geometry halves = BitmapGeometry(image, 1);
    ASSERT_EQ(halves.shapes.size(), 2u);
    for (const Shape& s : halves.shapes) {
        ASSERT_EQ(s.rings.size(), 1u);
        EXPECT_EQ(s.rings[0].size(), 4u);
        EXPECT_DOUBLE_EQ(std::abs(SignedArea(s.rings[0])), 2000.0 * 4000);
    }
    for (int y = 0; y < 4000; ++y)
        for (int x = 0; x < 4000; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xff00ff00 : 0xffff0000);
    try {
        BitmapGeometry(image, 1);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(e.id, MessageId::ImportBitmapTooDetailed);
        EXPECT_EQ(std::string(e.what()), "the picture's regions have more than 4000000 edges between pixels of different colours");
    }
}

// The CRC of a PNG chunk.
std::uint32_t Crc32(const char* data, std::size_t size)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// A PNG whose header claims 100 000 × 100 000 pixels is refused by its
// header, before anything is decoded.
TEST(HostilePicture, SizeIsCheckedBeforeDecoding)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    // The IHDR chunk: width and height big-endian at 16 and 20, its CRC
    // over type and data at 29.
    const auto put = [&](int at, std::uint32_t v) {
        for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<char>((v >> (8 * (3 - b))) & 0xff);
    };
    put(16, 100000);
    put(20, 100000);
    put(29, Crc32(bytes.constData() + 12, 17));
    const std::string path = (std::filesystem::temp_directory_path() / ("karvento-huge-" + std::to_string(::getpid()) + ".png")).string();
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    try {
        ReadBitmapFile(path, 1);
        ADD_FAILURE();
    } catch (const ImportError& e) {
        EXPECT_EQ(std::string(e.what()), "the picture has 100000 x 100000 pixels, more than 16777216");
        EXPECT_EQ(e.text(Language::German), "Das Bild hat 100000 × 100000 Pixel, mehr als 16777216.");
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace karvento
