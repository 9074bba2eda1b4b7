// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/trim_plan.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/sweep.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Strip;

// A plan's figures are those of the grid sweep of its cut at the length the
// lowest part needs: the first step whose R reaches the rise.
TEST(TrimPlan, FiguresAreThoseOfTheSweepAtTheLengthNeeded)
{
    const Film film = Strip(30, 10);
    TrimPlanOptions options;
    options.rise = 1.2;
    for (const char* text : {"plunge:12,0:up:5", "l:12,0:up:3:right:30", "l:20,9:down:4:left:30", "double:10,0:up:5:4"}) {
        const CutShape cut = ParseCut(text);
        const std::optional<TrimPlan> plan = EvaluatePlan(film, cut, options);
        SweepOptions sweep_options;
        sweep_options.direction = cut.direction;
        const SweepResult sweep = Sweep(film, CutPath(film, cut), sweep_options);
        std::size_t needed = 0;
        while (needed < sweep.steps.size() && sweep.steps[needed].r < options.rise * sweep.r0) ++needed;
        if (needed == sweep.steps.size() || sweep.steps[needed].depth > options.max_depth) {
            EXPECT_FALSE(plan.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(plan.has_value()) << text;
        const SweepStep& s = sweep.steps[needed];
        EXPECT_EQ(plan->cut_length, s.step) << text;
        EXPECT_NEAR(plan->rise, s.r / sweep.r0, 1e-9) << text;
        EXPECT_NEAR(plan->noise_db, s.noise_db, 1e-7) << text;
        EXPECT_NEAR(plan->tip_factor, s.tip_factor, 1e-7) << text;
        EXPECT_EQ(plan->depth, s.depth) << text;
        // The plan's cut is as long as needed (a double plunge keeps its
        // second plunge whole: the trimmer stops in it).
        const std::size_t path = CutPath(film, plan->cut).size();
        if (cut.kind == CutKind::Double) EXPECT_GE(path, static_cast<std::size_t>(plan->cut_length)) << text;
        else EXPECT_EQ(path, static_cast<std::size_t>(plan->cut_length)) << text;
    }
}

// The quick search finds a plan as good as the one the exhaustive search
// ranks best (the same noise rise, tip factor and cut length: on a strip
// its mirror image is as good, and the written cut only breaks the tie),
// and every plan shown reaches the rise within the depth.
TEST(TrimPlan, QuickSearchFindsTheExhaustiveBest)
{
    struct Case {
        int length, height;
        double rise, max_depth;
    };
    for (const Case& c : {Case{24, 8, 1.25, 0.5}, Case{32, 10, 1.15, 0.4}}) {
        const Film film = Strip(c.length, c.height);
        TrimPlanOptions options;
        options.rise = c.rise;
        options.max_depth = c.max_depth;
        options.exhaustive = true;
        const TrimPlanResult all = PlanTrim(film, options);
        options.exhaustive = false;
        const TrimPlanResult quick = PlanTrim(film, options);
        ASSERT_FALSE(all.plans.empty());
        ASSERT_FALSE(quick.plans.empty());
        EXPECT_LT(quick.tried, all.tried);
        const TrimPlan& best = all.plans.front();
        const TrimPlan& found = quick.plans.front();
        EXPECT_EQ(std::llround(100 * found.noise_db), std::llround(100 * best.noise_db))
            << FormatCut(best.cut) << " vs " << FormatCut(found.cut);
        EXPECT_EQ(std::llround(100 * found.tip_factor), std::llround(100 * best.tip_factor));
        EXPECT_EQ(found.cut_length, best.cut_length);
        for (const TrimPlan& p : all.plans) {
            EXPECT_GE(p.rise, c.rise) << FormatCut(p.cut);
            EXPECT_LE(p.depth, c.max_depth) << FormatCut(p.cut);
        }
        // An L-cut's turn keeps the current from crowding as a plunge does:
        // the best plan is no plunge.
        EXPECT_NE(best.cut.kind, CutKind::Plunge) << FormatCut(best.cut);
    }
}

TEST(TrimPlan, NoPlanWhenTheDepthRuleForbidsTheRise)
{
    TrimPlanOptions options;
    options.rise = 3.0;
    options.max_depth = 0.25;
    const TrimPlanResult result = PlanTrim(Strip(16, 8), options);
    EXPECT_EQ(result.status, FilmStatus::Ok);
    EXPECT_TRUE(result.plans.empty());
    EXPECT_GT(result.tried, 0);
}

}  // namespace
}  // namespace karvento
