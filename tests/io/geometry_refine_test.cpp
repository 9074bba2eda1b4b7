// SPDX-License-Identifier: GPL-3.0-or-later
// The resistance of drawn shapes against closed forms: the refinement
// rasterises the drawing anew at every level and extrapolates.
#include "io/geometry_refine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/film_solver.hpp"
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

// The staircase of the drawing's raster at the pitch, solved as a film.
double RasterR(const Layout& layout, double pitch)
{
    return SolveFilm(DrawingLevel(layout, GridOver(layout, pitch, 4000, 4000), Film().edge_conductance, 1)).resistance;
}

// A strip of 10 squares turned by 30°, 5 cells wide at the first level:
// that staircase is off by more than 0.5 % (0.72 % with the cells on the
// drawing's own grid), the network of what the drawing covers by less than
// 0.1 % at the same pitch, the extrapolation within 0.5 %.
TEST(DrawnGeometry, TurnedStripIsTenSquares)
{
    const Layout layout = testing::TurnedStrip(1000, 10, 30);
    const RefinementResult r = Refine(layout, 200, 16);
    ASSERT_EQ(r.status, FilmStatus::Ok);
    EXPECT_GT(std::abs(RasterR(layout, 200) / 10 - 1), 0.005);
    EXPECT_LT(std::abs(r.levels[0].r / 10 - 1), 0.001);
    EXPECT_NEAR(r.estimate.r / 10, 1.0, 0.005);
}

// The Corbino ring between radii 1 and 3 mm: ln 3/(2π) squares.
TEST(DrawnGeometry, AnnulusIsLogOfTheRadiiOverTwoPi)
{
    const double truth = std::log(3.0) / (2 * std::numbers::pi);
    const Layout layout = testing::Annulus(1000, 3000);
    const RefinementResult r = Refine(layout, 100, 8);
    ASSERT_EQ(r.status, FilmStatus::Ok);
    EXPECT_GT(std::abs(RasterR(layout, 100) / truth - 1), 0.01);
    EXPECT_LT(std::abs(r.levels[0].r / truth - 1), 0.001);
    EXPECT_NEAR(r.estimate.r / truth, 1.0, 0.005);
    EXPECT_LE(std::abs(r.estimate.r - truth), r.estimate.error);
}

struct DrawnCase {
    std::string name;
    Layout layout;
    double pitch;
    double truth;  // squares
};

std::vector<DrawnCase> ClosedForms()
{
    std::vector<DrawnCase> cases;
    for (double pitch : {100.0, 125.0})
        for (double degrees : {10.0, 30.0, 45.0, 60.0})
            cases.push_back({"strip " + std::to_string(static_cast<int>(degrees)) + " deg at " +
                                 std::to_string(static_cast<int>(pitch)) + " um",
                             testing::TurnedStrip(500, 10, degrees), pitch, 10.0});
    cases.push_back({"quarter ring", testing::QuarterRing(1000, 2000, 200), 100, std::numbers::pi / 2 / std::log(2.0)});
    cases.push_back({"annulus", testing::Annulus(1000, 3000), 100, std::log(3.0) / (2 * std::numbers::pi)});
    return cases;
}

// Slanted and curved edges at the default tolerance: every closed form lies
// within the stated error, and the error is at most 1e-3 of R.
TEST(DrawnGeometry, ClosedFormsLieWithinTheStatedError)
{
    for (const DrawnCase& c : ClosedForms()) {
        SCOPED_TRACE(c.name);
        const RefinementResult r =
            RefineDrawing(c.layout, GridOver(c.layout, c.pitch, 4000, 4000), Film().edge_conductance, RefinementOptions{});
        ASSERT_EQ(r.status, FilmStatus::Ok);
        EXPECT_LE(std::abs(r.estimate.r - c.truth), r.estimate.error);
        EXPECT_LE(r.estimate.error, 1e-3 * c.truth);
    }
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
