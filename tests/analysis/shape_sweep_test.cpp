// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/shape_sweep.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "analysis/sweep.hpp"
#include "film_pictures.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Strip;

TEST(KerfSplit, PutsTheKerfsEdgesOnTheBoundariesOfTheParts)
{
    struct Case {
        double width;
        std::optional<int> split;
    };
    const Case cases[] = {{1.0, 1},   {0.5, 4},         {0.25, 8},         {0.75, 8},   {1.0 / 3.0, 3},
                          {2.0, 2},   {1.5, 4},         {0.3, std::nullopt}, {0.0, std::nullopt},
                          {-1.0, std::nullopt}, {1.0 / 17.0, std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(KerfSplit(c.width), c.split) << c.width;
}

// The cells the spot passes: a kerf one cell wide cuts exactly the cell on
// every level; half a cell cuts the middle half of it, from the film's edge
// where a plunge comes in, and from the turn of an L-cut.
TEST(KerfCells, AreThePartsTheSpotPasses)
{
    const Film film = Strip(10, 6);
    const std::vector<TrackCell> track = CutTrack(film, ParseCut("l:5,0:up:3:right:2"));
    ASSERT_EQ(track.size(), 5u);
    const auto block = [](int x0, int y0, int x1, int y1) {
        std::vector<CutCell> cells;
        for (int i = x0; i <= x1; ++i)
            for (int j = y0; j <= y1; ++j) cells.push_back({i, j});
        return cells;
    };
    // One cell wide: each step adds the cell itself, at k = 1 and as 4 × 4
    // parts at k = 4 (the spot's path also covers the cell before).
    for (int k : {1, 4}) {
        std::set<std::pair<int, int>> done;
        for (std::size_t n = 0; n < track.size(); ++n) {
            std::set<std::pair<int, int>> added;
            for (const CutCell& c : KerfCells(film, track, n, 1.0, k))
                if (!done.count({c.x, c.y})) added.insert({c.x, c.y});
            std::set<std::pair<int, int>> expected;
            const CutCell c = track[n].cell;
            for (const CutCell& e : block(k * c.x, k * c.y, k * c.x + k - 1, k * c.y + k - 1)) expected.insert({e.x, e.y});
            EXPECT_EQ(added, expected) << "k " << k << " step " << n;
            done.insert(added.begin(), added.end());
        }
    }
    // Half a cell at k = 4: the spot comes in from the bottom edge, climbs
    // to the centre of (5, 2), turns right to (6, 2) and (7, 2).
    EXPECT_EQ(KerfCells(film, track, 0, 0.5, 4), block(21, 0, 22, 2));   // edge to the centre of (5, 0), and half the spot
    EXPECT_EQ(KerfCells(film, track, 1, 0.5, 4), block(21, 1, 22, 6));   // centre of (5, 0) to that of (5, 1)
    EXPECT_EQ(KerfCells(film, track, 3, 0.5, 4), block(21, 9, 26, 10));   // the turn: centre of (5, 2) to that of (6, 2)
    // A plunge that starts inside the film starts at its first centre.
    const std::vector<TrackCell> inside = CutTrack(film, ParseCut("plunge:5,2:up:2"));
    EXPECT_EQ(KerfCells(film, inside, 0, 0.5, 4), block(21, 9, 22, 10));
}

// With a kerf one cell wide the first level is the grid sweep itself.
TEST(ShapeSweep, FirstLevelIsTheGridSweep)
{
    const Film film = Strip(30, 12);
    const CutShape cut = ParseCut("l:10,0:up:5:right:6");
    const SweepResult grid = Sweep(film, CutPath(film, cut));
    ShapeSweepOptions options;
    options.max_nodes = 20000;
    const ShapeSweepResult shape = SweepDrawnShape(film, CutTrack(film, cut), grid.steps.size(), options);
    ASSERT_FALSE(shape.levels.empty());
    ASSERT_EQ(shape.levels[0].r.size(), grid.steps.size());
    EXPECT_NEAR(shape.levels[0].r0, grid.r0, 1e-12 * grid.r0);
    for (std::size_t n = 0; n < grid.steps.size(); ++n) EXPECT_NEAR(shape.levels[0].r[n], grid.steps[n].r, 1e-10 * grid.r0) << n;
    // Every level sees a deeper cut than the grid's, whose kerf tip acts short.
    for (std::size_t n = 0; n < grid.steps.size(); ++n) EXPECT_GT(shape.steps[n].r, grid.steps[n].r) << n;
}

// The plunge into the 99 × 40 strip at column 50: at depth 20 the drawn
// shape with a one-cell kerf rises by 0.48402 squares (finite elements with
// guaranteed bounds), the grid by 0.47212. The estimate is within 1e-3 and
// its error covers the difference.
TEST(ShapeSweep, PlungeIntoTheStripAtDepthTwenty)
{
    const Film film = Strip(99, 40);
    const std::vector<TrackCell> track = CutTrack(film, ParseCut("plunge:50,0:up:40"));
    const ShapeSweepResult result = SweepDrawnShape(film, track, 20);
    ASSERT_GE(result.levels.size(), 3u);
    ASSERT_TRUE(result.steps[19].available());
    ASSERT_TRUE(result.uncut.available());
    const double rise = result.steps[19].r - result.uncut.r;
    EXPECT_NEAR(rise, 0.48402, 1e-3);
    EXPECT_LE(std::abs(rise - 0.48402), result.steps[19].error + result.uncut.error + 1e-5);
    EXPECT_NEAR(result.levels[0].r[19] - result.levels[0].r0, 0.47212, 5e-6);
}

// A double plunge whose second cut leaves the film joined only at a corner
// point: from that step on the drawn shape has no value; before it, it has.
TEST(ShapeSweep, StopsWhereTheShapeIsJoinedOnlyAtACorner)
{
    const Film film = Strip(12, 6);
    const std::vector<TrackCell> track = CutTrack(film, ParseCut("double:6,0:up:5:1"));
    ASSERT_EQ(track.size(), 10u);
    ShapeSweepOptions options;
    options.max_nodes = 20000;
    const ShapeSweepResult result = SweepDrawnShape(film, track, track.size(), options);
    ASSERT_TRUE(result.severed_step.has_value());
    EXPECT_EQ(*result.severed_step, 5u);  // the first cell of the second plunge, (7, 5)
    ASSERT_TRUE(result.severed_at.has_value());
    EXPECT_EQ(*result.severed_at, (CornerContact{{6, 5}, {7, 4}}));
    for (std::size_t n = 0; n < track.size(); ++n) EXPECT_EQ(result.steps[n].available(), n < 5) << n;
}

TEST(ShapeSweep, RefusesWhatHasNoShape)
{
    EXPECT_THROW(SweepDrawnShape(Strip(8, 4), CutTrack(Strip(8, 4), ParseCut("plunge:4,0:up:2")), 2, {0.3}),
                 std::invalid_argument);
    const Film corner = testing::Picture({"+11...", "...11-"});
    const ShapeSweepResult result = SweepDrawnShape(corner, CutTrack(corner, ParseCut("plunge:1,1:right:1")), 1);
    EXPECT_EQ(result.end, ShapeSweepEnd::CornerContact);
    EXPECT_TRUE(result.levels.empty());
    EXPECT_FALSE(result.steps[0].available());
}

}  // namespace
}  // namespace karvento

namespace karvento {
namespace {

// A sweep with R known at each step: the line through the two steps around
// the target gives the length, rounding up to the resolution the overshoot.
TEST(InterpolateTrim, FindsTheLengthBetweenStepsAndTheOvershootAtTheResolution)
{
    const auto estimate = [](double r) {
        ContinuumEstimate e;
        e.r = r;
        e.error = 0.01;
        return e;
    };
    ShapeSweepResult shape;
    shape.uncut = estimate(10);
    for (double r : {11.0, 12.0, 14.0, 17.0}) shape.steps.push_back(estimate(r));

    struct Case {
        double target, resolution, length, stop, overshoot;
    };
    const Case cases[] = {
        {13, 1, 2.5, 3, 1},          // between 12 and 14, stopped at the next whole cell
        {13, 0.25, 2.5, 2.5, 0},     // a resolution the crossing lies on
        {13, 0.2, 2.5, 2.6, 0.2},    // the next multiple of 0.2 past 2.5
        {12, 0.5, 2, 2, 0},          // a step reaches the target exactly
        {9, 1, 0, 0, 1},             // the uncut shape is already above it
        {15.5, 1, 3.5, 4, 1.5},
    };
    for (const Case& c : cases) {
        const auto t = InterpolateTrim(shape, c.target, c.resolution);
        ASSERT_TRUE(t) << c.target;
        EXPECT_NEAR(t->length_cells, c.length, 1e-12) << c.target << " " << c.resolution;
        EXPECT_NEAR(t->stop_cells, c.stop, 1e-12) << c.target << " " << c.resolution;
        EXPECT_NEAR(t->overshoot, c.overshoot, 1e-12) << c.target << " " << c.resolution;
        EXPECT_NEAR(t->r_at_stop, c.target + c.overshoot, 1e-12);
    }
    EXPECT_FALSE(InterpolateTrim(shape, 20, 1));   // beyond the steps swept

    // A step without a value: the line runs from the last step that has one.
    shape.steps[1] = ContinuumEstimate{};
    const auto t = InterpolateTrim(shape, 13, 1);
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->length_cells, 1 + 2 / 1.5, 1e-12);
    EXPECT_NEAR(t->stop_cells, 3, 1e-12);
}

}  // namespace
}  // namespace karvento
