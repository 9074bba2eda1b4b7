// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/trim_quality.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/film_solver.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Fill;
using testing::Strip;

FlowFigures SolvedFigures(const Film& film, double side = 1.0)
{
    const FilmSolution solution = SolveFilm(film);
    EXPECT_EQ(solution.status, FilmStatus::Ok);
    return FlowFiguresOf(film, solution.potential, side);
}

// A uniform current has an effective area of exactly the film's: whatever
// the sheet resistances along the current, and for lanes of two pastes side
// by side (current densities E/ρ1 and E/ρ2) the closed form
// L·(w1·J1² + w2·J2²)² / (w1·J1⁴ + w2·J2⁴).
TEST(FlowFigures, EffectiveAreaOfUniformCurrents)
{
    struct Case {
        int length, height;
        double expected;
    };
    for (const Case& c : {Case{99, 40, 3960}, Case{7, 3, 21}, Case{1, 1, 1}, Case{12, 30, 360}}) {
        const FlowFigures f = SolvedFigures(Strip(c.length, c.height));
        EXPECT_NEAR(f.a_eff, c.expected, 1e-9 * c.expected) << c.length << " x " << c.height;
        EXPECT_EQ(NoiseRiseDb(f.a_eff, f.a_eff), 0.0);
    }
    // Two pastes in series: the same current density everywhere.
    Film series = Strip(20, 6);
    Fill(series, 11, 0, 20, 5, Material::Wid2);
    series.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid2))] = testing::EdgeConductance(37.0L);
    EXPECT_NEAR(SolvedFigures(series).a_eff, 120.0, 1e-9 * 120);
    // Two lanes side by side: rows 0..3 of paste 1 (10 ohm), rows 4..5 of
    // paste 2 (25 ohm).
    Film lanes = Strip(20, 6);
    Fill(lanes, 1, 4, 20, 5, Material::Wid2);
    lanes.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid1))] = testing::EdgeConductance(10.0L);
    lanes.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid2))] = testing::EdgeConductance(25.0L);
    const double j1 = 1 / 10.0, j2 = 1 / 25.0;  // per volt per cell of length: only their ratio matters
    const double w1 = 4, w2 = 2;
    const double a_lanes = 20 * std::pow(w1 * j1 * j1 + w2 * j2 * j2, 2) / (w1 * std::pow(j1, 4) + w2 * std::pow(j2, 4));
    EXPECT_NEAR(SolvedFigures(lanes).a_eff, a_lanes, 1e-9 * a_lanes);
}

// The depth is the share of the film's width the cut has crossed where it
// runs: a plunge deepens it cell by cell, an L-cut's turn runs along the
// current and keeps it, a double plunge's second cut counts in its own line,
// and a plunge into a narrower part counts against that part's width.
TEST(CutDepths, ShareOfTheWidthCrossed)
{
    const Film strip = Strip(10, 6);
    struct Case {
        const char* cut;
        std::vector<double> depths;
    };
    const Case cases[] = {
        {"plunge:5,0:up:3", {1 / 6.0, 2 / 6.0, 3 / 6.0}},
        {"plunge:5,5:down:2", {1 / 6.0, 2 / 6.0}},
        {"l:5,0:up:3:right:2", {1 / 6.0, 2 / 6.0, 3 / 6.0, 3 / 6.0, 3 / 6.0}},
        {"double:4,0:up:2:2", {1 / 6.0, 2 / 6.0, 2 / 6.0, 2 / 6.0}},
        {"double:4,0:up:2:0", {1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0}},
    };
    for (const Case& c : cases) {
        const CutShape cut = ParseCut(c.cut);
        const std::vector<double> depths = CutDepths(strip, CutPath(strip, cut), cut.direction);
        ASSERT_EQ(depths.size(), c.depths.size()) << c.cut;
        for (std::size_t n = 0; n < depths.size(); ++n) EXPECT_NEAR(depths[n], c.depths[n], 1e-15) << c.cut << " " << n;
    }
    // A strip 6 high with a notch: column 5 has film only in rows 0..3.
    Film notched = strip;
    Fill(notched, 5, 4, 5, 5, Material::Iso);
    const CutShape cut = ParseCut("plunge:5,0:up:2");
    const std::vector<double> depths = CutDepths(notched, CutPath(notched, cut), cut.direction);
    EXPECT_NEAR(depths.back(), 0.5, 1e-15);
}

// The grid sweep: a_eff, noise rise, tip factor, depth and trim fraction of
// every step, against the figures of the film solved anew with the cells
// cut so far.
TEST(SweepQuality, StepsAgreeWithTheCutFilmSolvedAnew)
{
    const Film film = Strip(30, 12);
    const CutShape cut = ParseCut("l:10,0:up:6:right:5");
    SweepOptions options;
    options.direction = cut.direction;
    const std::vector<CutCell> path = CutPath(film, cut);
    const SweepResult sweep = Sweep(film, path, options);
    ASSERT_EQ(sweep.steps.size(), path.size());
    EXPECT_NEAR(sweep.a_eff0, 360.0, 1e-9 * 360);
    const FlowFigures uncut = SolvedFigures(film);
    Film cut_film = film;
    double last_a = sweep.a_eff0;
    for (std::size_t n = 0; n < path.size(); ++n) {
        cut_film.at(path[n].x, path[n].y) = Material::Iso;
        const FlowFigures now = SolvedFigures(cut_film);
        const SweepStep& s = sweep.steps[n];
        EXPECT_NEAR(s.a_eff, now.a_eff, 1e-8 * now.a_eff) << n;
        EXPECT_NEAR(s.noise_db, 10 * std::log10(360.0 / now.a_eff), 1e-8) << n;
        EXPECT_NEAR(s.tip_factor, now.tip_power / uncut.tip_power, 1e-8) << n;
        EXPECT_NEAR(s.trim_fraction, s.r / sweep.r0 - 1, 1e-12) << n;
        EXPECT_NEAR(s.depth, std::min<double>(static_cast<double>(n + 1), 6.0) / 12.0, 1e-15) << n;
        // Each cell taken from the path crowds the current more.
        EXPECT_LT(s.a_eff, last_a) << n;
        EXPECT_GT(s.tip_factor, 1.0) << n;
        last_a = s.a_eff;
    }
}

// The 99 × 40 plunge at column 50, a kerf one cell wide: a_eff of the drawn
// shape at depths 10, 20 and 30 against this test's own fine solve, every
// cell painted as 8 × 8 cells and the field taken from each cell's mean
// current vector (another discretisation than the sweep's), extrapolated
// from 4 × 4 and 8 × 8 with the corner singularity's order 2/3 (the kerf's
// tip has two corners of 270°, where J grows like r^(−1/3)). Measured: the
// sweep gives 3370.6, 2094.0 and 874.1 cell areas, the fine solve 3369.0,
// 2090.5 and 869.1.
double FineEffectiveArea(int depth, int kf)
{
    const int columns = 101 * kf, rows = 40 * kf;
    Film fine(columns, rows, Material::Wid1);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            if (i < kf) fine.at(i, j) = Material::Plus;
            else if (i >= 100 * kf) fine.at(i, j) = Material::Minus;
            else if (i >= 50 * kf && i < 51 * kf && j < depth * kf) fine.at(i, j) = Material::Iso;
        }
    const FilmSolution solution = SolveFilm(fine);
    EXPECT_EQ(solution.status, FilmStatus::Ok);
    const std::vector<double>& u = solution.potential;
    double j2 = 0, j4 = 0;
    for (int i = kf; i < 100 * kf; ++i)
        for (int j = 0; j < rows; ++j) {
            if (fine.at(i, j) != Material::Wid1) continue;
            const auto ll = static_cast<std::size_t>(fine.corner(i, j)), ul = static_cast<std::size_t>(fine.corner(i, j + 1));
            const double ex = 0.5 * ((u[ll] - u[ll + 1]) + (u[ul] - u[ul + 1]));
            const double ey = 0.5 * ((u[ll] - u[ul]) + (u[ll + 1] - u[ul + 1]));
            const double e2 = ex * ex + ey * ey;
            j2 += e2;
            j4 += e2 * e2;
        }
    return j2 * j2 / j4 / (kf * kf);
}

TEST(ShapeSweepQuality, EffectiveAreaOfThePlungeAgreesWithAFineSolve)
{
    const Film film = Strip(99, 40);
    const ShapeSweepResult result = SweepDrawnShape(film, CutTrack(film, ParseCut("plunge:50,0:up:40")), 30);
    ASSERT_GE(result.levels.size(), 3u);
    ASSERT_TRUE(result.a_eff_uncut.available());
    EXPECT_NEAR(result.a_eff_uncut.r, 3960.0, 1e-9 * 3960);
    for (int depth : {10, 20, 30}) {
        const double coarse = FineEffectiveArea(depth, 4), fine = FineEffectiveArea(depth, 8);
        const double extrapolated = fine + (fine - coarse) / (std::pow(2.0, 2.0 / 3.0) - 1);
        const ContinuumEstimate& a = result.a_eff[static_cast<std::size_t>(depth - 1)];
        ASSERT_TRUE(a.available()) << depth;
        EXPECT_NEAR(a.r, extrapolated, 0.01 * extrapolated) << depth << ": fine " << fine << ", 4 x 4 " << coarse;
        EXPECT_GT(result.tip_factor[static_cast<std::size_t>(depth - 1)], 1.0) << depth;
    }
}

}  // namespace
}  // namespace karvento
