// SPDX-License-Identifier: GPL-3.0-or-later
// The resistance of drawn shapes against closed forms: the refinement
// rasterises the drawing anew at every level and extrapolates.
#include "io/geometry_refine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "layouts.hpp"

namespace karvento {
namespace {

RefinementResult Refine(const Layout& layout, double pitch, int max_k)
{
    RefinementOptions options;
    options.tolerance = 1e-5;
    options.max_k = max_k;
    return RefineDrawing(layout, GridOver(layout, pitch, 4000, 4000), Film().edge_conductance, options);
}

// A strip of 10 squares turned by 30°, 5 cells wide at the first level:
// that staircase is off by more than 1 %, the extrapolation within 0.5 %.
TEST(DrawnGeometry, TurnedStripIsTenSquares)
{
    const RefinementResult r = Refine(testing::TurnedStrip(1000, 10, 30), 200, 16);
    ASSERT_EQ(r.status, FilmStatus::Ok);
    EXPECT_GT(std::abs(r.levels[0].r / 10 - 1), 0.01);
    EXPECT_NEAR(r.estimate.r / 10, 1.0, 0.005);
}

// The Corbino ring between radii 1 and 3 mm: ln 3/(2π) squares.
TEST(DrawnGeometry, AnnulusIsLogOfTheRadiiOverTwoPi)
{
    const double truth = std::log(3.0) / (2 * std::numbers::pi);
    const RefinementResult r = Refine(testing::Annulus(1000, 3000), 100, 16);
    ASSERT_EQ(r.status, FilmStatus::Ok);
    EXPECT_GT(std::abs(r.levels[0].r / truth - 1), 0.01);
    EXPECT_NEAR(r.estimate.r / truth, 1.0, 0.005);
    EXPECT_LE(std::abs(r.estimate.r - truth), r.estimate.error);
}

// The first level is the drawing's raster at the pitch; a level is the
// drawing rasterised anew, not the first raster split.
TEST(DrawnGeometry, LevelsAreRasterisedAnew)
{
    const Layout layout = testing::TurnedStrip(1000, 10, 30);
    const RasterGrid grid = GridOver(layout, 200, 4000, 4000);
    const Film first = DrawingLevel(layout, grid, Film().edge_conductance, 1);
    EXPECT_EQ(first, Rasterise(layout, grid).film);
    EXPECT_NE(DrawingLevel(layout, grid, Film().edge_conductance, 2), RefinedFilm(first, 2));
}

}  // namespace
}  // namespace karvento
