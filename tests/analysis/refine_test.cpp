// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/refine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/film_solver.hpp"
#include "film_pictures.hpp"

namespace karvento {
namespace {

// The corner square of an L-bend with arms of equal width, in squares.
const double kCorner = 1.0 - 2.0 * std::numbers::ln2 / std::numbers::pi;

// Arms one cell wide: 5 straight squares from the Plus cell to the corner
// cell, 5 more up to the Minus cell.
Film LBend(Material m)
{
    Film film(7, 7);
    film.at(0, 0) = Material::Plus;
    for (int i = 1; i <= 6; ++i) film.at(i, 0) = m;
    for (int j = 1; j <= 5; ++j) film.at(6, j) = m;
    film.at(6, 6) = Material::Minus;
    return film;
}

double LevelResistance(const Film& film, int k)
{
    FilmSolver solver;
    EXPECT_EQ(solver.compute(RefinedFilm(film, k)), FilmStatus::Ok);
    return solver.resistance();
}

TEST(RefinedFilm, SplitsEveryCellIntoItsMaterial)
{
    Film film = testing::Picture({"+2.", "1-1"});
    testing::SetSheet2(film, 4.0);
    const Film fine = RefinedFilm(film, 3);
    EXPECT_EQ(fine.columns, 9);
    EXPECT_EQ(fine.rows, 6);
    EXPECT_EQ(fine.edge_conductance, film.edge_conductance);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_EQ(fine.at(i, j), film.at(i / 3, j / 3)) << i << "," << j;
}

// A straight strip has R = R_sheet · L / H at every level.
TEST(Refinement, StraightStripAtEveryLevel)
{
    Film film = testing::Picture({".......", ".+222-.", ".+222-.", "......."});
    testing::SetSheet2(film, 0.25);
    for (int k : {1, 2, 4, 8, 16}) EXPECT_NEAR(LevelResistance(film, k) / (0.25 * 3.0 / 2.0), 1.0, 1e-12) << k;

    const RefinementResult result = RefineToContinuum(film);
    EXPECT_EQ(result.end, RefinementEnd::Converged);
    EXPECT_EQ(result.levels.size(), 2u);
    EXPECT_NEAR(result.estimate.r / 0.375, 1.0, 1e-12);
}

// Material 2 in place of material 1 scales R by its sheet resistance.
TEST(Refinement, MaterialTwoScalesEveryLevel)
{
    Film second = LBend(Material::Wid2);
    testing::SetSheet2(second, 4.0);
    for (int k : {1, 2, 4, 8}) EXPECT_NEAR(LevelResistance(second, k) / LevelResistance(LBend(Material::Wid1), k), 4.0, 4e-12) << k;
}

// The L-bend's corner square counts 1 − 2·ln 2/π squares in the shape; the
// grid gives 0.29 with arms one cell wide. Extrapolation gets within 1e-3
// and its error estimate covers the true error.
TEST(Refinement, LBendCornerAfterExtrapolation)
{
    const RefinementResult result = RefineToContinuum(LBend(Material::Wid1));
    ASSERT_EQ(result.end, RefinementEnd::Converged);
    EXPECT_NEAR(result.levels[0].r - 10.0, 0.29, 0.005);
    const double truth = 10.0 + kCorner;
    EXPECT_NEAR(result.estimate.r, truth, 1e-3);
    EXPECT_LE(std::abs(result.estimate.r - truth), result.estimate.error);
    EXPECT_LE(result.estimate.error, 1e-4 * result.estimate.r);
    EXPECT_TRUE(result.estimate.extrapolated);
    // Near the re-entrant corner the order is below 2 (4/3 in the limit).
    EXPECT_GT(result.estimate.order, 1.1);
    EXPECT_LT(result.estimate.order, 1.5);
}

// Four bends one cell wide joined by straight runs: 21 straight squares and
// four corners, of material 2 at 10 ohm.
TEST(Refinement, MeanderCornersAddUp)
{
    const Film film = testing::Picture({
        ".22222-",
        ".2.....",
        ".2.....",
        ".2.....",
        ".2.....",
        ".222222",
        "......2",
        "......2",
        "......2",
        "......2",
        "+222222",
    });
    const RefinementResult result = RefineToContinuum(film);
    ASSERT_EQ(result.end, RefinementEnd::Converged);
    const double truth = 10.0 * (21.0 + 4.0 * kCorner);
    EXPECT_NEAR(result.estimate.r / 10.0, truth / 10.0, 2e-3);
    EXPECT_LE(std::abs(result.estimate.r - truth), result.estimate.error);
}

// Small layouts can meet tight tolerances: the levels are capped by their
// unknowns and memory, not by k, and the estimate needs no floor.
TEST(Refinement, TightToleranceOnATinyLBend)
{
    for (double tolerance : {1e-5, 2e-6}) {
        RefinementOptions options;
        options.tolerance = tolerance;
        const RefinementResult result = RefineToContinuum(LBend(Material::Wid1), options);
        ASSERT_EQ(result.end, RefinementEnd::Converged) << tolerance;
        const double truth = 10.0 + kCorner;
        EXPECT_LE(std::abs(result.estimate.r - truth), result.estimate.error) << tolerance;
        EXPECT_LE(result.estimate.error, tolerance * result.estimate.r) << tolerance;
        if (tolerance < 1e-5) {
            EXPECT_GT(result.levels.back().k, 64);
        }
    }
}

TEST(Refinement, ExtrapolationFromThreeLevelsBeatsTheFinestOfThem)
{
    const Film film = LBend(Material::Wid1);
    std::vector<RefinementLevel> levels;
    for (int k : {1, 2, 4}) levels.push_back({k, 0, LevelResistance(film, k), 0, 0});
    const double r16 = LevelResistance(film, 16);
    EXPECT_LT(std::abs(Extrapolate(levels).r - r16), std::abs(levels.back().r - r16));
}

// R(k) = R∞ + C·k^−p exactly: the extrapolation recovers R∞ and p; its
// error estimate stays a tenth of the finest level's error, since two
// extrapolations that agree may do so by chance.
TEST(Extrapolate, RecoversAPowerLaw)
{
    std::vector<RefinementLevel> levels;
    for (int k : {1, 2, 4, 8}) levels.push_back({k, 0, 3.0 + 0.7 * std::pow(k, -1.5), 0, 0});
    const ContinuumEstimate e = Extrapolate(levels);
    EXPECT_TRUE(e.extrapolated);
    EXPECT_NEAR(e.r, 3.0, 1e-13);
    EXPECT_NEAR(e.order, 1.5, 1e-10);
    EXPECT_NEAR(e.error, 0.1 * (levels.back().r - 3.0), 1e-13);
}

// Two terms, as at a re-entrant corner (k^−4/3, then k^−2): the first is
// extrapolated away, the changes of the extrapolations shrink by about 2²
// per level, and the estimate is their last change: above the true error,
// by about 2² − 1, not by a floor.
TEST(Extrapolate, SettlingExtrapolationsGiveTheirLastChange)
{
    std::vector<RefinementLevel> levels;
    for (int k = 1; k <= 64; k *= 2) levels.push_back({k, 0, 3.0 + 0.7 * std::pow(k, -4.0 / 3.0) + 0.3 * std::pow(k, -2.0), 0, 0});
    const ContinuumEstimate e = Extrapolate(levels);
    ASSERT_TRUE(e.extrapolated);
    const double truth = std::abs(e.r - 3.0);
    EXPECT_GE(e.error, truth);
    EXPECT_LE(e.error, 5.0 * truth);

    // Extrapolations that do not settle fall back to the correction.
    levels.push_back({128, 0, levels.back().r + 0.5 * (levels.back().r - levels[levels.size() - 2].r), 0, 0});
    const ContinuumEstimate jumpy = Extrapolate(levels);
    EXPECT_GE(jumpy.error, std::abs(jumpy.r - levels.back().r));
}

TEST(Extrapolate, FewOrUnusableLevels)
{
    using L = RefinementLevel;
    const ContinuumEstimate one = Extrapolate({L{1, 0, 2.0, 0, 0}});
    EXPECT_EQ(one.r, 2.0);
    EXPECT_TRUE(std::isinf(one.error));
    EXPECT_FALSE(one.extrapolated);

    const ContinuumEstimate two = Extrapolate({L{1, 0, 2.0, 0, 0}, L{2, 0, 2.5, 0, 0}});
    EXPECT_EQ(two.r, 2.5);
    EXPECT_EQ(two.error, 0.5);
    EXPECT_TRUE(std::isnan(two.order));

    // Differences that grow are not extrapolated.
    const ContinuumEstimate growing = Extrapolate({L{1, 0, 2.0, 0, 0}, L{2, 0, 2.1, 0, 0}, L{4, 0, 2.3, 0, 0}});
    EXPECT_FALSE(growing.extrapolated);
    EXPECT_EQ(growing.r, 2.3);
    EXPECT_GT(growing.error, 0.2);

    // Equal levels (a straight strip) are converged.
    const ContinuumEstimate equal = Extrapolate({L{1, 0, 1.5, 0, 0}, L{2, 0, 1.5, 0, 0}, L{4, 0, 1.5, 0, 0}});
    EXPECT_EQ(equal.r, 1.5);
    EXPECT_EQ(equal.error, 0.0);
}

TEST(Refinement, ReportsLevelsAndStopsWhenTold)
{
    const Film film = LBend(Material::Wid1);
    std::vector<RefinementLevel> reported;
    RefinementOptions options;
    options.max_nodes = 500;  // after k = 4 (216 unknowns) the next level would have about 864
    RefinementResult result = RefineToContinuum(film, options, [&](const RefinementLevel& level, const ContinuumEstimate& e) {
        reported.push_back(level);
        EXPECT_EQ(e.r, Extrapolate(reported).r);  // the estimate from the levels so far
        EXPECT_GT(level.bytes, 0u);
    });
    EXPECT_EQ(result.end, RefinementEnd::NodeLimit);
    EXPECT_EQ(result.next_nodes, 4 * result.levels.back().nodes);
    ASSERT_EQ(reported.size(), 3u);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(reported[n].k, 1 << n);
        EXPECT_EQ(reported[n].r, result.levels[n].r);
        EXPECT_EQ(reported[n].r, LevelResistance(film, 1 << n));
    }
    EXPECT_LT(reported[0].nodes, reported[1].nodes);

    // The budget holds the first level (its solver and the arrays sized to
    // its grid) but not the second; then not even the first.
    const std::size_t first = PredictFirstLevelBytes(result.levels[0].nodes) + GridArrayBytes(7, 7);
    const std::size_t second = PredictNextLevelBytes(result.levels[0].bytes, result.levels[0].nodes) + GridArrayBytes(14, 14);
    ASSERT_LT(first, second);
    options = {};
    options.memory_budget = second - 1;
    result = RefineToContinuum(film, options);
    EXPECT_EQ(result.end, RefinementEnd::MemoryBudget);
    EXPECT_EQ(result.levels.size(), 1u);
    EXPECT_EQ(result.next_bytes, second);
    options.memory_budget = first - 1;
    result = RefineToContinuum(film, options);
    EXPECT_EQ(result.end, RefinementEnd::MemoryBudget);
    EXPECT_TRUE(result.levels.empty());
    EXPECT_FALSE(result.estimate.available());

    std::stop_source stop;
    result = RefineToContinuum(film, {}, [&](const RefinementLevel& level, const ContinuumEstimate&) {
        if (level.k == 2) stop.request_stop();
    }, stop.get_token());
    EXPECT_EQ(result.end, RefinementEnd::Cancelled);
    EXPECT_EQ(result.levels.size(), 2u);

    result = RefineToContinuum(testing::Picture({"+1.-"}));
    EXPECT_EQ(result.end, RefinementEnd::NotSolvable);
    EXPECT_EQ(result.status, FilmStatus::NoConductingPath);
    EXPECT_TRUE(result.levels.empty());
}

}  // namespace
}  // namespace karvento
