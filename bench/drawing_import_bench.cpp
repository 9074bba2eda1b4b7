// SPDX-License-Identifier: GPL-3.0-or-later
// Rasterising drawings: the turned 10:1 strip and the annulus of the tests
// at 100 µm cells, refined k = 1, 4, 16 times (the refinement's levels), and
// the whole refinement of the annulus on the drawing. A plain program
// printing figures: compare within one run.
#include <chrono>
#include <cstdio>

#include "io/geometry_refine.hpp"
#include "layouts.hpp"

int main()
{
    using namespace karvento;
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    for (const auto& [name, layout] : {std::pair{"turned strip", testing::TurnedStrip(1000, 10, 30)},
                                       std::pair{"annulus", testing::Annulus(1000, 3000)}}) {
        const RasterGrid grid = GridOver(layout, 100, 4000, 4000);
        for (int k : {1, 4, 16}) {
            const auto t0 = Clock::now();
            const Raster r = Rasterise(layout, Refined(grid, k));
            std::printf("%-12s k = %2d: %5d x %5d cells rasterised in %.4f s\n", name, k, r.film.columns, r.film.rows, seconds(t0));
        }
        RefinementOptions options;
        options.max_k = 16;
        const auto t0 = Clock::now();
        const RefinementResult result = RefineDrawing(layout, grid, Film().edge_conductance, options);
        std::printf("%-12s refinement k = 1 ... %d: %.2f s, R = %.8g +- %.2g ohm\n", name, result.levels.back().k, seconds(t0),
                    result.estimate.r, result.estimate.error);
    }
}
