// SPDX-License-Identifier: GPL-3.0-or-later
// Rasterising drawings: the turned 10:1 strip and the annulus of the tests
// at 100 µm cells, refined k = 1, 4, 16 times (the refinement's levels), and
// the whole refinement of the annulus on the drawing. Then drawings that
// grow the readers' work faster than their size: 1000 nested circles,
// 100 000 SOLIDs, pictures of 4000 × 4000 pixels (two halves, and a
// chequerboard that is refused), each read and imported on the command
// line's largest grid. A plain program printing figures: compare within
// one run. The argument `readers` runs only the second part.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "io/dxf_import.hpp"
#include "io/geometry_import.hpp"
#include "io/geometry_refine.hpp"
#include "io/import_error.hpp"
#include "layouts.hpp"

#ifdef KARVENTO_BENCH_PICTURES
#include <QColor>
#include <QImage>
#include <filesystem>
#include <unistd.h>

#include "io/bitmap_import.hpp"
#endif

namespace {

using namespace karvento;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void Rasterising()
{
    for (const auto& [name, layout] : {std::pair{"turned strip", testing::TurnedStrip(1000, 10, 30)},
                                       std::pair{"annulus", testing::Annulus(1000, 3000)}}) {
        const RasterGrid grid = GridOver(layout, 100, 4000, 4000);
        for (int k : {1, 4, 16}) {
            const auto t0 = Clock::now();
            const Raster r = Rasterise(layout, Refined(grid, k));
            std::printf("%-12s k = %2d: %5d x %5d cells rasterised in %.4f s\n", name, k, r.film.columns, r.film.rows, Seconds(t0));
        }
        RefinementOptions options;
        options.max_k = 16;
        const auto t0 = Clock::now();
        const RefinementResult result = RefineDrawing(layout, grid, Film().edge_conductance, options);
        std::printf("%-12s refinement k = 1 ... %d: %.2f s, R = %.8g +- %.2g ohm\n", name, result.levels.back().k, Seconds(t0),
                    result.estimate.r, result.estimate.error);
    }
}

// Reads (timed on its own) and imports at `pitch` on the largest grid.
template <class Read>
void Import(const char* name, Read read, double pitch)
{
    const auto t0 = Clock::now();
    try {
        Geometry g = read();
        std::printf("%-34s read in %6.3f s", name, Seconds(t0));
        std::fflush(stdout);
        ImportSettings settings;
        settings.pitch_um = pitch;
        settings.map.add("*=1");
        const Imported im = ImportGeometry(std::move(g), settings, kLargeFileLimits.columns, kLargeFileLimits.rows);
        std::printf(", imported (%d x %d cells) in %6.3f s\n", im.grid.columns, im.grid.rows, Seconds(t0));
    } catch (const ImportError& e) {
        std::printf("%-34s refused after %6.3f s: %s\n", name, Seconds(t0), e.what());
    }
}

std::string Dxf(const std::string& entities) { return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n"; }

void Readers()
{
    // 1000 concentric circles, 100 µm apart: 500 rings of film.
    std::string circles;
    for (int i = 1; i <= 1000; ++i) circles += "0\nCIRCLE\n8\nRES\n10\n0\n20\n0\n40\n" + std::to_string(100 * i) + "\n";
    const std::string nested = Dxf(circles);
    Import("1000 nested circles (DXF)", [&] { return ReadDxf(nested, 1); }, 500);

    // 100 000 SOLIDs of 100 µm, 200 µm apart, on one layer.
    std::string solids;
    for (int k = 0; k < 100000; ++k) {
        const int x = 200 * (k % 316), y = 200 * (k / 316);
        const auto corner = [&](int c, int px, int py) {
            return std::to_string(10 + c) + "\n" + std::to_string(px) + "\n" + std::to_string(20 + c) + "\n" + std::to_string(py) + "\n";
        };
        solids += "0\nSOLID\n8\nPAD\n" + corner(0, x, y) + corner(1, x + 100, y) + corner(2, x, y + 100) + corner(3, x + 100, y + 100);
    }
    const std::string many = Dxf(solids);
    Import("100 000 SOLIDs (DXF)", [&] { return ReadDxf(many, 1); }, 100);

#ifdef KARVENTO_BENCH_PICTURES
    // 4000 × 4000 pixels: red and green halves; a red and green chequerboard.
    const std::string path = (std::filesystem::temp_directory_path() / ("karvento-bench-" + std::to_string(::getpid()) + ".png")).string();
    QImage image(4000, 4000, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 4000; ++y)
        for (int x = 2000; x < 4000; ++x) image.setPixel(x, y, 0xff00ff00);
    image.save(QString::fromStdString(path));
    Import("4000 x 4000 picture, two halves", [&] { return ReadBitmapFile(path, 1); }, 1);
    for (int y = 0; y < 4000; ++y)
        for (int x = 0; x < 4000; ++x) image.setPixel(x, y, (x + y) % 2 ? 0xff00ff00 : 0xffff0000);
    image.save(QString::fromStdString(path));
    Import("4000 x 4000 picture, chequerboard", [&] { return ReadBitmapFile(path, 1); }, 1);
    std::filesystem::remove(path);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "readers") != 0) Rasterising();
    Readers();
}
