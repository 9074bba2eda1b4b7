// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/arrangement_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace karvento {
namespace {

TEST(ArrangementFile, ReadsHeaderCommentsAndGrid)
{
    const ArrangementFile a = ParseArrangement(
        "\xEF\xBB\xBF# Streifen, Maße in Zellen\r\n"
        "rsheet2 0.25\r\n"
        "raster  20\n"
        "\n"
        "lines\t25\n"
        "+11-\n"
        "# zweite Zeile\n"
        ".22.   \n",
        "a.kvt");
    EXPECT_EQ(a.sheet1, 1.0L);
    EXPECT_EQ(a.sheet2, 0.25L);
    EXPECT_FALSE(a.pitch_um);
    EXPECT_EQ(a.raster, 20);
    EXPECT_EQ(a.lines, 25);
    EXPECT_EQ(a.columns, 4);
    EXPECT_EQ(a.rows, 2);
    EXPECT_EQ(a.at(0, 1), Material::Plus);   // top row of the file is the upper row
    EXPECT_EQ(a.at(3, 1), Material::Minus);
    EXPECT_EQ(a.at(1, 0), Material::Wid2);
    EXPECT_EQ(a.at(0, 0), Material::Iso);
}

TEST(ArrangementFile, DefaultsAndEquivalentSheetSpellings)
{
    const ArrangementFile a = ParseArrangement("+-", "d.kvt");
    EXPECT_EQ(a.sheet1, 1.0L);
    EXPECT_EQ(a.sheet2, 10.0L);
    EXPECT_FALSE(a.pitch_um);
    EXPECT_EQ(a.raster, 40);
    EXPECT_EQ(a.lines, 10);
    EXPECT_EQ(ParseArrangement("rsheet2 10.0\n+", "x").sheet2, 10.0L);
    EXPECT_EQ(ParseArrangement("rsheet2 1\n+", "x").sheet2, 1.0L);
}

// The pastes and the cell size: any spelling of a sheet resistance, the
// cell size in micrometres, rsheet2 with a sheet1 of its own.
TEST(ArrangementFile, ReadsPastesAndCellSize)
{
    const ArrangementFile a = ParseArrangement("sheet1 100\nsheet2 4k7\npitch 12.5\n+2-\n", "p.kvt");
    EXPECT_EQ(a.sheet1, 100.0L);
    EXPECT_EQ(a.sheet2, 4700.0L);
    EXPECT_EQ(a.pitch_um, 12.5L);
    const Arrangement arrangement = ToArrangement(a);
    EXPECT_EQ(arrangement.sheet1, 100.0L);
    EXPECT_EQ(arrangement.pitch_um, 12.5L);
    EXPECT_EQ(arrangement.edge_conductance[4], 0.5L / (4700.0L / 100.0L));

    EXPECT_EQ(ParseArrangement("sheet2 2.5M\nsheet1 10k\n+", "x").sheet2, 2.5e6L);
    const ArrangementFile old = ParseArrangement("sheet1 1k\nrsheet2 0.5\n+", "x");
    EXPECT_EQ(old.sheet1, 1000.0L);
    EXPECT_EQ(old.sheet2, 0.5L);
    // Without a pitch the arrangement has cells of 100 µm.
    EXPECT_EQ(ToArrangement(ParseArrangement("+", "x")).pitch_um, kStartupPitchUm);
}

// The lettered terminals: a row may start with one (it is no header), and
// every letter reads back as it was written.
TEST(ArrangementFile, ReadsAndWritesTerminals)
{
    const ArrangementFile a = ParseArrangement("raster 20\nA1+1-\n.BCDE\nFGH..\n", "t.kvt");
    EXPECT_EQ(a.raster, 20);
    ASSERT_EQ(a.rows, 3);
    EXPECT_EQ(a.at(0, 2), Material::TerminalA);
    EXPECT_EQ(a.at(2, 2), Material::Plus);
    EXPECT_EQ(a.at(4, 1), Material::TerminalE);
    EXPECT_EQ(a.at(2, 0), Material::TerminalH);
    EXPECT_EQ(FormatArrangementFile(a), "rsheet2 10\nraster 20\nlines 10\nA1+1-\n.BCDE\nFGH..\n");
    // A word that starts with a capital no cell has is a header key; one
    // that starts with a terminal's letter is a row.
    EXPECT_THROW(
        try { ParseArrangement("Raster 20\n+-\n", "u.kvt"); } catch (const ArrangementError& e) {
            EXPECT_STREQ(e.what(), "u.kvt:1:1: unknown header key 'Raster' (expected sheet1, sheet2, rsheet2, pitch, raster or lines)");
            throw;
        },
        ArrangementError);
    EXPECT_THROW(
        try { ParseArrangement("Colour red\n+-\n", "c.kvt"); } catch (const ArrangementError& e) {
            EXPECT_STREQ(e.what(), "c.kvt:1:2: unknown character 'o' (expected . + - 1 2 or A to H)");
            throw;
        },
        ArrangementError);
}

struct BadFile {
    const char* text;
    const char* error;
};

const BadFile kBadFiles[] = {
    {"+x-\n", "f.kvt:1:2: unknown character 'x' (expected . + - 1 2 or A to H)"},
    {"+ä-\n", "f.kvt:1:2: unknown character 'ä' (expected . + - 1 2 or A to H)"},
    {"+.-\n+.\n", "f.kvt:2:3: row has 2 cells, the first row 3"},
    {"+.\n+.-\n", "f.kvt:2:3: row has more cells than the first row (2)"},
    {"colour red\n+-\n", "f.kvt:1:1: unknown header key 'colour' (expected sheet1, sheet2, rsheet2, pitch, raster or lines)"},
    {"raster 18\n+-\n", "f.kvt:1:8: bad raster value '18' (expected 16, 20, ..., 60)"},
    {"raster 64\n+-\n", "f.kvt:1:8: bad raster value '64' (expected 16, 20, ..., 60)"},
    {"raster forty\n+-\n", "f.kvt:1:8: bad raster value 'forty' (expected 16, 20, ..., 60)"},
    {"lines 7\n+-\n", "f.kvt:1:7: bad lines value '7' (expected 5, 10, 15, 20 or 25)"},
    {"rsheet2 0.3\n+-\n", "f.kvt:1:9: bad rsheet2 value '0.3' (expected one of 0.1 0.2 0.25 0.5 1.0 2.0 4.0 5.0 10)"},
    {"rsheet2 1e1\n+-\n", "f.kvt:1:9: bad rsheet2 value '1e1' (expected one of 0.1 0.2 0.25 0.5 1.0 2.0 4.0 5.0 10)"},
    {"sheet2 10\nrsheet2 10\n+-\n", "f.kvt:2:1: sheet2 and rsheet2 both give the sheet resistance of material 2"},
    {"rsheet2 10\nsheet2 10\n+-\n", "f.kvt:2:1: sheet2 and rsheet2 both give the sheet resistance of material 2"},
    {"sheet1 10 k\n+-\n", "f.kvt:1:10: unexpected text after the value of 'sheet1'"},
    {"sheet1 4x7\n+-\n", "f.kvt:1:8: bad sheet1 value '4x7' (expected ohm per square, e.g. 100, 4k7, 10k or 2.5M)"},
    {"sheet2 -5\n+-\n", "f.kvt:1:8: bad sheet2 value '-5' (expected ohm per square, e.g. 100, 4k7, 10k or 2.5M)"},
    {"sheet2 0\n+-\n", "f.kvt:1:8: sheet2 value '0' is outside 1u to 1T ohm per square"},
    {"sheet1 2T\n+-\n", "f.kvt:1:8: sheet1 value '2T' is outside 1u to 1T ohm per square"},
    {"sheet1 1\nsheet2 1.1M\n+-\n", "f.kvt:2:1: sheet2 / sheet1 is 1.1e+06, outside 1e-6 to 1e6"},
    {"sheet2 1\nsheet1 2M\n\n# the grid\n+-\n", "f.kvt:2:1: sheet2 / sheet1 is 5e-07, outside 1e-6 to 1e6"},
    {"pitch 0\n+-\n", "f.kvt:1:7: bad pitch value '0' (expected the side of a cell in micrometres, 0.001 to 1000000)"},
    {"pitch 10k\n+-\n", "f.kvt:1:7: bad pitch value '10k' (expected the side of a cell in micrometres, 0.001 to 1000000)"},
    {"raster\n+-\n", "f.kvt:1:7: header 'raster' has no value"},
    {"raster 20 40\n+-\n", "f.kvt:1:10: unexpected text after the value of 'raster'"},
    {"lines 5\nlines 10\n+-\n", "f.kvt:2:1: header 'lines' given twice"},
    {"+-\nraster 20\n", "f.kvt:2:1: header lines must come before the grid"},
    {"# only a comment\n\n", "f.kvt:3:1: no grid: the file has no row of cells"},
    {"", "f.kvt:1:1: no grid: the file has no row of cells"},
    {"+-\n+\xff\n", "f.kvt:2:2: not valid UTF-8"},
    {"+-\n\xc3\x28\n", "f.kvt:2:1: not valid UTF-8"},
    {"+-\n.\x00.\n", "f.kvt:2:2: binary data: NUL byte"},
    // Control characters and long values are quoted escaped and cut short.
    {"+-\r+.\r", "f.kvt:1:3: unknown character '\\r' (expected . + - 1 2 or A to H)"},
    {"raster 1234567890123456789012345678901234567890\n+\n",
     "f.kvt:1:8: bad raster value '12345678901234567890123456789012...' (expected 16, 20, ..., 60)"},
};

TEST(ArrangementFile, RefusesBadFilesWithTheirPosition)
{
    for (const BadFile& bad : kBadFiles) {
        // The NUL case needs the explicit length of its literal.
        const std::string text = std::string(bad.text) == "+-\n." ? std::string("+-\n.\0.\n", 7) : std::string(bad.text);
        try {
            ParseArrangement(text, "f.kvt");
            ADD_FAILURE() << "accepted: " << bad.text;
        } catch (const ArrangementError& e) {
            EXPECT_STREQ(e.what(), bad.error);
        }
    }
}

// The value is parsed from a buffer with no terminating NUL after it; the
// sanitizer build catches any read beyond it.
TEST(ArrangementFile, SheetValueAtTheVeryEndOfTheBuffer)
{
    const std::string_view text = "rsheet2 0.25";
    const auto buffer = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), buffer.get());
    try {
        ParseArrangement(std::string_view(buffer.get(), text.size()), "e.kvt");
        ADD_FAILURE();
    } catch (const ArrangementError& e) {
        EXPECT_STREQ(e.what(), "e.kvt:1:1: no grid: the file has no row of cells");
    }
}

TEST(ArrangementFile, RefusesGridsBeyondTheCapacity)
{
    const std::string wide(kMaxNx + 1, '.');
    EXPECT_THROW(ParseArrangement(wide, "w"), ArrangementError);
    EXPECT_NO_THROW(ParseArrangement(std::string(kMaxNx, '.'), "w"));
    std::string tall;
    for (int i = 0; i < kMaxNy; ++i) tall += "+\n";
    EXPECT_NO_THROW(ParseArrangement(tall, "t"));
    try {
        ParseArrangement(tall + "+\n", "t");
        ADD_FAILURE();
    } catch (const ArrangementError& e) {
        EXPECT_EQ(e.line, kMaxNy + 1);
    }
    EXPECT_THROW(ParseArrangement(std::string(FileLimits{}.bytes + 1, '#'), "big"), ArrangementError);
    // Grids for the analysis solver may be larger.
    const ArrangementFile large = ParseArrangement(wide + "\n" + wide, "w", kLargeFileLimits);
    EXPECT_EQ(large.columns, kMaxNx + 1);
    EXPECT_THROW(ToArrangement(large), RangeError);
    EXPECT_THROW(ParseArrangement(std::string(4001, '.'), "w", kLargeFileLimits), ArrangementError);
}

TEST(ArrangementFile, ADirectoryIsNotAFile)
{
    try {
        ReadArrangementFile("/tmp");
        ADD_FAILURE();
    } catch (const ArrangementError& e) {
        EXPECT_STREQ(e.what(), "/tmp: is a directory");
    }
}

TEST(ArrangementFile, UnreadableFileIsAnError)
{
    try {
        ReadArrangementFile("/nonexistent/dir/x.kvt");
        ADD_FAILURE();
    } catch (const ArrangementError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/dir/x.kvt: No such file or directory");
        EXPECT_EQ(e.line, 0);
    }
}

TEST(ArrangementFile, ToArrangementPutsTheFileInTheLowerLeftCorner)
{
    const Arrangement a = ToArrangement(ParseArrangement("rsheet2 0.25\nraster 16\nlines 5\n+1.\n..-\n", "a"));
    EXPECT_EQ(a.raster, 16);
    EXPECT_EQ(a.line_count, 5);
    EXPECT_EQ(a.edge_conductance[4], 2.0L);
    EXPECT_EQ(a.edge_conductance[3], 0.5L);
    EXPECT_EQ(a.quad[0][1], Material::Plus);
    EXPECT_EQ(a.quad[1][1], Material::Wid1);
    EXPECT_EQ(a.quad[2][0], Material::Minus);
    EXPECT_EQ(a.quad[3][0], Material::Iso);
    EXPECT_EQ(a.quad[50][50], Material::Iso);
}

// Writing the visible grid and reading it back gives the same arrangement,
// for the examples and for random arrangements of every setting.
TEST(ArrangementFile, WriteThenReadGivesAnEqualArrangement)
{
    std::vector<std::pair<Arrangement, std::pair<int, int>>> cases;
    for (const char* name : {"strip", "bent", "trim"}) {
        const ArrangementFile file = ReadArrangementFile(std::string(KARVENTO_EXAMPLES) + "/" + name + ".kvt");
        cases.push_back({ToArrangement(file), {file.columns, file.rows}});
    }
    std::mt19937 rng(11);
    for (int trial = 0; trial < 30; ++trial) {
        Arrangement a;
        const int nx = 1 + static_cast<int>(rng() % kMaxNx), ny = 1 + static_cast<int>(rng() % kMaxNy);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) a.quad[i][j] = static_cast<Material>(rng() % kMaterialCount);
        a.raster = static_cast<std::uint16_t>(16 + 4 * (rng() % 12));
        a.line_count = static_cast<std::uint16_t>(5 * (1 + rng() % 5));
        // Material 1 at 1 ohm per square and material 2 from the list (the
        // older files' form), or both pastes and the cell size anywhere in range.
        if (trial % 2 == 0) {
            SetSheetResistances(a, 1.0L, kSheetResistances[rng() % kSheetResistanceCount]);
        } else {
            std::uniform_real_distribution<long double> decade(-3.0L, 6.0L), spread(-5.9L, 5.9L);
            const Extended sheet1 = std::pow(10.0L, decade(rng));
            SetSheetResistances(a, sheet1, sheet1 * std::pow(10.0L, spread(rng)));
            a.pitch_um = std::pow(10.0L, decade(rng));
        }
        cases.push_back({a, {nx, ny}});
    }
    for (const auto& [a, size] : cases) {
        const std::string text = FormatArrangementFile(a, size.first, size.second);
        const ArrangementFile file = ParseArrangement(text, "round-trip");
        EXPECT_EQ(file.columns, size.first);
        EXPECT_EQ(file.rows, size.second);
        EXPECT_TRUE(ToArrangement(file) == a) << text;
    }
}

// A file of any size written from what was read reads back the same, and
// within the screen's limits as the arrangement writer writes it.
TEST(ArrangementFile, WriteTheFileThenReadGivesTheSameFile)
{
    std::mt19937 rng(12);
    for (const auto& [columns, rows] : {std::pair{3, 2}, std::pair{kMaxNx, kMaxNy}, std::pair{kMaxNx + 40, 7}, std::pair{5, kMaxNy + 9}}) {
        ArrangementFile file;
        file.columns = columns;
        file.rows = rows;
        file.sheet2 = kSheetResistances[rng() % kSheetResistanceCount];
        if (rows % 2 == 0) {
            file.sheet1 = 4700.0L;
            file.sheet2 *= 1000.0L;
        }
        file.pitch_um = 25.0L;
        file.raster = 16 + 4 * static_cast<int>(rng() % 12);
        file.lines = 5 * (1 + static_cast<int>(rng() % 5));
        for (int k = 0; k < columns * rows; ++k) file.cells.push_back(static_cast<Material>(rng() % kMaterialCount));
        const std::string text = FormatArrangementFile(file);
        const ArrangementFile back = ParseArrangement(text, "round-trip", kLargeFileLimits);
        EXPECT_EQ(back.columns, columns);
        EXPECT_EQ(back.rows, rows);
        EXPECT_EQ(back.sheet1, file.sheet1);
        EXPECT_EQ(back.sheet2, file.sheet2);
        EXPECT_EQ(back.pitch_um, file.pitch_um);
        EXPECT_EQ(back.raster, file.raster);
        EXPECT_EQ(back.lines, file.lines);
        EXPECT_TRUE(back.cells == file.cells);
        if (columns <= kMaxNx && rows <= kMaxNy) {
            EXPECT_EQ(FormatArrangementFile(ToArrangement(file), columns, rows), text);
        }
    }
}

TEST(ArrangementFile, WriterRefusesAConductanceThatItsSheetResistancesDoNotGive)
{
    Arrangement a;
    a.edge_conductance[4] = 0.3L;
    EXPECT_THROW(FormatArrangementFile(a, 2, 2), std::invalid_argument);
}

// Older files come back as they were written; other pastes in sheet1 and
// sheet2, in their shortest spellings.
TEST(ArrangementFile, WriterKeepsTheOlderFormWhereItSaysTheSame)
{
    Arrangement a;
    SetSheetResistances(a, 1.0L, 0.25L);
    EXPECT_EQ(FormatArrangementFile(a, 1, 1), "rsheet2 0.25\nraster 40\nlines 10\npitch 100\n.\n");
    SetSheetResistances(a, 100.0L, 4700.0L);
    a.pitch_um = 12.5L;
    EXPECT_EQ(FormatArrangementFile(a, 1, 1), "sheet1 100\nsheet2 4k7\nraster 40\nlines 10\npitch 12.5\n.\n");
    SetSheetResistances(a, 1.0L, 4.7L);   // not in the list
    EXPECT_EQ(FormatArrangementFile(a, 1, 1).substr(0, 20), "sheet1 1\nsheet2 4.7\n");
}

}  // namespace
}  // namespace karvento

namespace karvento {
namespace {

// The report's title block: free text to the line's end, written back the
// same; a file without it reads as before and is written as before.
TEST(ArrangementFile, KeepsTheReportsTitleBlock)
{
    const std::string text = "raster 20\nproject  Sensorplatine X \npart R12\nrevision C\nauthor E. Muster\n+1-\n";
    const ArrangementFile file = ParseArrangement(text, "t.kvt");
    EXPECT_EQ(file.title, (FileTitle{"Sensorplatine X", "R12", "C", "E. Muster"}));
    EXPECT_EQ(file.raster, 20);
    EXPECT_EQ(FormatArrangementFile(file),
              "rsheet2 10\nraster 20\nlines 10\nproject Sensorplatine X\npart R12\nrevision C\nauthor E. Muster\n+1-\n");
    EXPECT_EQ(ParseArrangement(FormatArrangementFile(file), "u.kvt").title, file.title);
    // The arrangement's file with the title, and only the fields given.
    const Arrangement a = ToArrangement(file);
    EXPECT_EQ(ParseArrangement(FormatArrangementFile(a, 3, 1, FileTitle{"", "R12", "", ""}), "v.kvt").title,
              (FileTitle{"", "R12", "", ""}));
    EXPECT_EQ(FormatArrangementFile(a, 3, 1, FileTitle{}), FormatArrangementFile(a, 3, 1));
    // Without the lines: an empty title, the file as it was.
    const ArrangementFile old = ParseArrangement("raster 20\n+1-\n", "w.kvt");
    EXPECT_EQ(old.title, FileTitle{});
    EXPECT_EQ(FormatArrangementFile(old), "rsheet2 10\nraster 20\nlines 10\n+1-\n");
    // A key without a value, or twice, is refused as the other keys are.
    EXPECT_THROW(ParseArrangement("project\n+1-\n", "x.kvt"), ArrangementError);
    EXPECT_THROW(ParseArrangement("part a\npart b\n+1-\n", "y.kvt"), ArrangementError);
}

}  // namespace
}  // namespace karvento
