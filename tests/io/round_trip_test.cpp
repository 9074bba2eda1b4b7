// SPDX-License-Identifier: GPL-3.0-or-later
// Arrangements written as DXF and SVG polygons and read back at the pitch
// the files carry give the same cells and settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "io/drawing_read.hpp"
#include "io/geometry_export.hpp"

namespace karvento {
namespace {

std::string Saved(const std::string& text, const std::string& name)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Reads a drawing back without a mapping or a pitch: both travel with it.
ArrangementFile ReadBack(const std::string& text, const std::string& name)
{
    const std::string path = Saved(text, name);
    const ImportSettings settings;
    Imported imported = ImportGeometry(ReadDrawing(path, settings), settings, 4000, 4000);
    std::filesystem::remove(path);
    return imported.file;
}

void ExpectSame(const ArrangementFile& a, const ArrangementFile& b, const std::string& what)
{
    EXPECT_EQ(a.columns, b.columns) << what;
    EXPECT_EQ(a.rows, b.rows) << what;
    EXPECT_EQ(a.cells, b.cells) << what;
    EXPECT_EQ(a.sheet1, b.sheet1) << what;
    EXPECT_EQ(a.sheet2, b.sheet2) << what;
    EXPECT_EQ(a.pitch_um, b.pitch_um) << what;
    EXPECT_EQ(a.raster, b.raster) << what;
    EXPECT_EQ(a.lines, b.lines) << what;
}

// Every material at random: regions with holes, islands in holes, cells
// touching only at corners, insulator at the border.
ArrangementFile Random(int columns, int rows, unsigned seed)
{
    std::mt19937 random(seed);
    ArrangementFile f;
    f.columns = columns;
    f.rows = rows;
    f.sheet1 = 4700;
    f.sheet2 = 1e5;
    f.lines = 20;
    for (int k = 0; k < columns * rows; ++k) f.cells.push_back(static_cast<Material>(random() % kMaterialCount));
    return f;
}

TEST(RoundTrip, ExamplesAndRandomArrangementsComeBackCellForCell)
{
    std::vector<std::pair<std::string, ArrangementFile>> files;
    for (const auto& entry : std::filesystem::directory_iterator(KARVENTO_EXAMPLES))
        if (entry.path().extension() == ".kvt") files.emplace_back(entry.path().filename().string(), ReadArrangementFile(entry.path().string()));
    ASSERT_GE(files.size(), 3u);
    files.emplace_back("random", Random(37, 23, 1));
    files.emplace_back("random 2", Random(101, 62, 2));
    for (auto& [name, file] : files)
        for (double pitch : {25.0, 12.5, 0.1, 7.0 / 3.0}) {
            // The drawing carries the pitch it was written at.
            file.pitch_um = static_cast<Extended>(pitch);
            const std::string what = name + " at " + std::to_string(pitch);
            ExpectSame(ReadBack(RegionsDxf(file, pitch), "karvento-round-trip.dxf"), file, what + " (DXF)");
            ExpectSame(ReadBack(RegionsSvg(file, pitch), "karvento-round-trip.svg"), file, what + " (SVG)");
        }
}

TEST(RoundTrip, RegionsAreMergedCells)
{
    // A ring of film around an electrode: one outer boundary and a hole for
    // the film, the electrode a square of its own.
    ArrangementFile f;
    f.columns = f.rows = 3;
    f.cells = {Material::Wid1, Material::Wid1, Material::Wid1, Material::Wid1, Material::Plus,
               Material::Wid1, Material::Wid1, Material::Wid1, Material::Wid1};
    const std::vector<MaterialRegions> regions = ArrangementRegions(f, 10);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].material, Material::Plus);
    EXPECT_EQ(regions[0].rings, (std::vector<Ring>{{{10, 10}, {20, 10}, {20, 20}, {10, 20}}}));
    EXPECT_EQ(regions[1].material, Material::Wid1);
    ASSERT_EQ(regions[1].rings.size(), 2u);
    EXPECT_DOUBLE_EQ(SignedArea(regions[1].rings[0]) + SignedArea(regions[1].rings[1]), 800);
}

}  // namespace
}  // namespace karvento
