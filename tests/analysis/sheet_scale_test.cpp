// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/sheet_scale.hpp"

#include <gtest/gtest.h>

#include "analysis/figures.hpp"
#include "exact_solution.hpp"
#include "films.hpp"

namespace karvento {
namespace {

// 10 mA into a strip of 8 × 4 squares: at 100 ohm per square it is 200 ohm
// and takes 20 mW, 100 times the power at 1 ohm per square; the current
// densities do not change.
TEST(SheetScale, TheOperatingPointSeesTheRealResistance)
{
    const Film film = testing::Strip(8, 4);
    const auto exact = testing::SolveExactly(film);
    ASSERT_TRUE(exact);
    const AnalysisResult<CurrentField> field = ComputeCurrentField(film, exact->potential);
    ASSERT_TRUE(field);
    const PhysicalInput input{100.0, {OperatingQuantity::CurrentMilliampere, 10.0}, std::nullopt};
    const AnalysisResult<PhysicalFigures> unit = ToPhysicalUnits(*field, input);
    const AnalysisResult<PhysicalFigures> paste = ToPhysicalUnits(ScaledField(*field, 100.0L), input);
    ASSERT_TRUE(unit && paste);
    EXPECT_NEAR(paste->resistance_ohm, 200.0, 200.0 * 1e-7);
    EXPECT_NEAR(paste->power_w, 0.02, 0.02 * 1e-7);
    EXPECT_NEAR(paste->power_w / unit->power_w, 100.0, 1e-12);
    EXPECT_NEAR(paste->voltage_v / unit->voltage_v, 100.0, 1e-12);
    EXPECT_NEAR(paste->peak_power_density_w_per_mm2 / unit->peak_power_density_w_per_mm2, 100.0, 1e-12);
    EXPECT_EQ(paste->peak_current_density_a_per_mm, unit->peak_current_density_a_per_mm);
    EXPECT_EQ(paste->current_a, unit->current_a);
    // At a fixed voltage the current falls by the same factor instead.
    const PhysicalInput volts{100.0, {OperatingQuantity::VoltageVolt, 1.0}, std::nullopt};
    EXPECT_NEAR(ToPhysicalUnits(*field, volts)->current_a / ToPhysicalUnits(ScaledField(*field, 100.0L), volts)->current_a,
                100.0, 1e-12);
}

// A sweep of the ratio network scaled to the paste agrees with the same
// sweep on a film whose conductances are all those of the paste, the
// target included.
TEST(SheetScale, ASweepScaledToThePasteIsTheSweepOfThePaste)
{
    const Film film = testing::Strip(20, 10);
    Film paste = film;
    for (Extended& g : paste.edge_conductance) g /= 470.0L;
    const std::vector<CutCell> path = CutPath(film, ParseCut("plunge:10,0:up:9"));
    const SweepResult plain = Sweep(film, path);
    const double target = 470.0 * (plain.r0 + 0.6 * (plain.steps.back().r - plain.r0));
    const SweepResult scaled = ScaledSweep(Sweep(film, path, {target / 470.0}), 470.0);
    const SweepResult direct = Sweep(paste, path, {target});
    ASSERT_EQ(scaled.steps.size(), direct.steps.size());
    ASSERT_TRUE(scaled.trim && direct.trim);
    EXPECT_EQ(scaled.end, SweepEnd::TargetReached);
    EXPECT_NEAR(scaled.r0 / direct.r0, 1.0, 1e-9);
    for (std::size_t k = 0; k < scaled.steps.size(); ++k) {
        EXPECT_NEAR(scaled.steps[k].r / direct.steps[k].r, 1.0, 1e-9) << k;
        EXPECT_NEAR(scaled.steps[k].jmax / direct.steps[k].jmax, 1.0, 1e-9) << k;
    }
    EXPECT_NEAR(scaled.trim->overshoot, direct.trim->overshoot, 1e-9 * target);
    EXPECT_NEAR(scaled.trim->sensitivity / direct.trim->sensitivity, 1.0, 1e-9);
}

}  // namespace
}  // namespace karvento
