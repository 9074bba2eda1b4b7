// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/sweep.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "film_pictures.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Strip;

// Slit of depth d and zero width into a long strip of width w, by conformal
// mapping: the rise of R in squares.
double SlitRise(double d, double w) { return 4.0 / std::numbers::pi * std::log(1.0 / std::cos(std::numbers::pi * d / (2.0 * w))); }

class PlungeSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        film_ = new Film(Strip(99, 40));
        sweep_ = new SweepResult(Sweep(*film_, CutPath(*film_, ParseCut("plunge:50,0:up:40"))));
    }
    static void TearDownTestSuite()
    {
        delete sweep_;
        delete film_;
    }
    static double Rise(int d) { return sweep_->steps[static_cast<std::size_t>(d - 1)].r - sweep_->r0; }
    static inline Film* film_ = nullptr;
    static inline SweepResult* sweep_ = nullptr;
};

// The rises measured on the exact network of the same 99 × 40 strip.
TEST_F(PlungeSweep, RisesAsOnTheExactNetwork)
{
    EXPECT_NEAR(sweep_->r0, 99.0 / 40.0, 1e-12);
    EXPECT_NEAR(Rise(10), 0.11160, 5e-6);
    EXPECT_NEAR(Rise(20), 0.47212, 5e-6);
    EXPECT_NEAR(Rise(30), 1.30267, 5e-6);
}

// A kerf one cell wide and d cells deep acts like a slit between d and d + 1
// deep, and the sensitivity grows all the way to the far edge.
TEST_F(PlungeSweep, FollowsTheSlitFormula)
{
    for (int d = 1; d <= 38; ++d) {
        EXPECT_GT(Rise(d), SlitRise(d, 40)) << d;
        EXPECT_LT(Rise(d), SlitRise(d + 1, 40)) << d;
    }
    for (std::size_t k = 1; k < sweep_->steps.size(); ++k) EXPECT_GT(sweep_->steps[k].dr, sweep_->steps[k - 1].dr) << k;
}

// The cut across the whole width severs the strip: the sweep stops there,
// without a step for the severing cell.
TEST_F(PlungeSweep, StopsWhenTheFilmIsSevered)
{
    EXPECT_EQ(sweep_->end, SweepEnd::Severed);
    ASSERT_EQ(sweep_->steps.size(), 39u);
    ASSERT_TRUE(sweep_->severed_by.has_value());
    EXPECT_EQ(*sweep_->severed_by, (CutCell{50, 39}));
    for (std::size_t k = 0; k < sweep_->steps.size(); ++k) {
        EXPECT_EQ(sweep_->steps[k].step, static_cast<int>(k) + 1);
        EXPECT_EQ(sweep_->steps[k].cell, (CutCell{50, static_cast<int>(k)}));
    }
}

// Uncut, the current spreads evenly: 1 A over 40 cells. With one cell
// left, all of it crosses that cell.
TEST_F(PlungeSweep, LargestCurrentDensity)
{
    EXPECT_NEAR(sweep_->jmax0, 1.0 / 40.0, 1e-12);
    EXPECT_GE(sweep_->steps.back().jmax, 1.0 - 1e-12);
    for (std::size_t k = 1; k < sweep_->steps.size(); ++k) EXPECT_GT(sweep_->steps[k].jmax, sweep_->steps[k - 1].jmax) << k;
}

// R never falls along a cut (removing film cannot lower it), and once an
// L-cut turns along the body the sensitivity drops below its value just
// before the turn.
TEST(Sweep, LCutRisesAndItsSensitivityDropsAfterTheTurn)
{
    const Film film = Strip(60, 30);
    for (const char* cut : {"l:30,0:up:15:right:20", "l:20,29:down:10:left:12", "l:40,0:up:20:left:25"}) {
        const SweepResult sweep = Sweep(film, CutPath(film, ParseCut(cut)));
        const CutShape shape = ParseCut(cut);
        ASSERT_EQ(sweep.end, SweepEnd::PathDone) << cut;
        ASSERT_EQ(sweep.steps.size(), static_cast<std::size_t>(shape.length + shape.length2)) << cut;
        for (const SweepStep& s : sweep.steps) EXPECT_GE(s.dr, -1e-12 * s.r) << cut << " step " << s.step;
        const auto turn = static_cast<std::size_t>(shape.length);
        EXPECT_LT(sweep.steps[turn].dr, sweep.steps[turn - 1].dr) << cut;
        EXPECT_GT(sweep.steps.back().r, sweep.steps[turn - 1].r) << cut;
    }
}

TEST(Sweep, TrimStopsAtTheFirstStepThatReachesTheTarget)
{
    const Film film = Strip(60, 30);
    const std::vector<CutCell> path = CutPath(film, ParseCut("l:30,0:up:15:right:20"));
    const SweepResult full = Sweep(film, path);

    const double target = 0.5 * (full.steps[21].r + full.steps[22].r);  // between steps 22 and 23
    const SweepResult trimmed = Sweep(film, path, SweepOptions{target});
    EXPECT_EQ(trimmed.end, SweepEnd::TargetReached);
    ASSERT_EQ(trimmed.steps.size(), 23u);
    ASSERT_TRUE(trimmed.trim.has_value());
    EXPECT_TRUE(trimmed.trim->reached);
    EXPECT_EQ(trimmed.trim->cut_length, 23);
    EXPECT_EQ(trimmed.trim->r, full.steps[22].r);
    EXPECT_EQ(trimmed.trim->overshoot, full.steps[22].r - target);
    EXPECT_GT(trimmed.trim->overshoot, 0.0);
    EXPECT_EQ(trimmed.trim->sensitivity, full.steps[22].dr);
    EXPECT_LT(trimmed.trim->overshoot, trimmed.trim->sensitivity);

    const SweepResult already = Sweep(film, path, SweepOptions{full.r0});
    EXPECT_EQ(already.end, SweepEnd::TargetReached);
    EXPECT_TRUE(already.steps.empty());
    EXPECT_EQ(already.trim->cut_length, 0);
    EXPECT_EQ(already.trim->overshoot, 0.0);

    const double beyond = full.steps.back().r + 1.0;
    const SweepResult short_cut = Sweep(film, path, SweepOptions{beyond});
    EXPECT_EQ(short_cut.end, SweepEnd::PathDone);
    EXPECT_FALSE(short_cut.trim->reached);
    EXPECT_EQ(short_cut.trim->cut_length, static_cast<int>(path.size()));
    EXPECT_NEAR(short_cut.trim->overshoot, -1.0, 1e-12);
}

TEST(Sweep, ReportsEachStepAndCanBeCancelled)
{
    const Film film = Strip(20, 10);
    const std::vector<CutCell> path = CutPath(film, ParseCut("plunge:10,0:up:8"));
    std::stop_source stop;
    std::vector<SweepStep> reported;
    const SweepResult sweep = Sweep(film, path, {}, [&](const SweepStep& s) {
        reported.push_back(s);
        if (s.step == 3) stop.request_stop();
    }, stop.get_token());
    EXPECT_EQ(sweep.end, SweepEnd::Cancelled);
    ASSERT_EQ(sweep.steps.size(), 3u);
    ASSERT_EQ(reported.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(reported[k].r, sweep.steps[k].r);
        EXPECT_EQ(reported[k].cell, path[k]);
    }
    EXPECT_EQ(sweep.steps[0].dr, sweep.steps[0].r - sweep.r0);
    EXPECT_EQ(sweep.steps[2].dr, sweep.steps[2].r - sweep.steps[1].r);
}

TEST(Sweep, RefusesAFilmWithoutSolution)
{
    const Film film = testing::Picture({"+11.1-", "+11.1-"});
    const SweepResult sweep = Sweep(film, {{1, 0}});
    EXPECT_EQ(sweep.end, SweepEnd::NotSolvable);
    EXPECT_EQ(sweep.start_status, FilmStatus::NoConductingPath);
    EXPECT_TRUE(sweep.steps.empty());
}

}  // namespace
}  // namespace karvento
