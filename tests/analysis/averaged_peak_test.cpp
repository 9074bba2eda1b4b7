// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/averaged_peak.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/film_solver.hpp"
#include "film_pictures.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Strip;

// A uniform strip L × H cells of R_s: 1/H A per cell width everywhere and
// R_s/H² W per cell. The mean over the film in any square, of any size
// (also wider than the strip), is exactly that.
TEST(AveragedPeak, UniformStripGivesItsDensityForAnySquare)
{
    struct Case {
        int length, height;
        double sheet, side;
    };
    for (const Case& c : {Case{8, 4, 1.0, 0.05}, Case{8, 4, 1.0, 0.25}, Case{8, 4, 1.0, 1.0}, Case{20, 5, 10.0, 2.5},
                          Case{12, 2, 4.0, 3.0}}) {
        Film film = Strip(c.length, c.height, Material::Wid2);
        testing::SetSheet2(film, c.sheet);
        const AveragedPeak peak = AveragedPeakOf(film, {c.side});
        const std::string label = std::to_string(c.length) + " x " + std::to_string(c.height) + ", side " + std::to_string(c.side);
        ASSERT_EQ(peak.end, AveragedPeakEnd::Converged) << label;
        ASSERT_TRUE(peak.available()) << label;
        EXPECT_NEAR(peak.power / (c.sheet / (c.height * c.height)), 1.0, 1e-10) << label;
        EXPECT_NEAR(peak.current * c.height, 1.0, 1e-10) << label;
        EXPECT_LE(peak.power_change, 1e-10 * peak.power) << label;
    }
}

// Two materials in series (1 and 5 ohm per square, material 2 two cells
// long in the current's direction, in the middle): a square within material
// 2 sees 5·J²; one wider than material 2 sees the film it covers: with four
// cells, (2·5 + 2·1)/4.
TEST(AveragedPeak, SquaresMeanTheFilmTheyCover)
{
    Film film = testing::Picture(std::vector<std::string>(6, "+11122111-"));
    testing::SetSheet2(film, 5.0);
    const FilmSolution solved = SolveFilm(film);
    ASSERT_EQ(solved.status, FilmStatus::Ok);
    const double j = 1.0 / 6.0;  // A per cell width
    const SquareMeans small = LargestSquareMeans(film, solved.potential, 0.5);
    EXPECT_NEAR(small.power / (5 * j * j), 1.0, 1e-10);
    EXPECT_NEAR(small.current / j, 1.0, 1e-10);
    EXPECT_GE(small.x, 4.0);  // its centre in material 2
    EXPECT_LE(small.x, 6.0);
    const SquareMeans wide = LargestSquareMeans(film, solved.potential, 4.0);
    EXPECT_NEAR(wide.power / ((2 * 5 + 2 * 1) / 4.0 * j * j), 1.0, 1e-10);
}

// An L-bend with arms 100 µm wide at 10 mA, painted with cells of 100, 50
// and 25 µm: the hottest cell grows with every finer painting (the field is
// singular at the inner corner), the mean over a 25 µm square does not.
TEST(AveragedPeak, LBendAtThreePaintingsAgrees)
{
    const auto bend = [](int p) {  // arms p cells wide, five squares on each side of the corner
        Film film(7 * p, 7 * p);
        testing::Fill(film, 0, 0, p - 1, p - 1, Material::Plus);
        testing::Fill(film, p, 0, 7 * p - 1, p - 1, Material::Wid1);
        testing::Fill(film, 6 * p, p, 7 * p - 1, 6 * p - 1, Material::Wid1);
        testing::Fill(film, 6 * p, 6 * p, 7 * p - 1, 7 * p - 1, Material::Minus);
        return film;
    };
    const double current = 0.01;  // A
    std::vector<double> averaged, cell_peak;
    for (int p : {1, 2, 4}) {
        const double cell_mm = 0.1 / p;
        const Film film = bend(p);
        const AveragedPeak peak = AveragedPeakOf(film, {0.025 / cell_mm});
        ASSERT_EQ(peak.end, AveragedPeakEnd::Converged) << p;
        const double per_area = current * current / (cell_mm * cell_mm);  // (W/mm²) per (W per cell at 1 A)
        averaged.push_back(peak.power * per_area);
        EXPECT_LE(peak.power_change, 0.01 * peak.power) << p;
        // The hottest square lies at the inner corner, (6, 1) arm widths from the lower left.
        EXPECT_NEAR(peak.x / p, 6.0, 0.25) << p;
        EXPECT_NEAR(peak.y / p, 1.0, 0.25) << p;
        // The cell's own value from the solve of the painting itself.
        const FilmSolution solved = SolveFilm(film);
        cell_peak.push_back(LargestSquareMeans(film, solved.potential, 1e-6).power * per_area);
    }
    for (double a : averaged) EXPECT_NEAR(a / averaged[0], 1.0, 0.02);
    // Far from the corner the arms carry 0.1 A/mm: 0.01 W/mm² of 1 ohm per square.
    EXPECT_GT(averaged[0], 0.01 * 2);
    EXPECT_GT(cell_peak[1], 1.2 * cell_peak[0]);
    EXPECT_GT(cell_peak[2], 1.2 * cell_peak[1]);
}

TEST(AveragedPeak, RefusesWhatTheSolverRefuses)
{
    const AveragedPeak peak = AveragedPeakOf(testing::Picture({"+1.1-"}));
    EXPECT_EQ(peak.end, AveragedPeakEnd::NotSolvable);
    EXPECT_EQ(peak.status, FilmStatus::NoConductingPath);
    EXPECT_FALSE(peak.available());
}

}  // namespace
}  // namespace karvento
