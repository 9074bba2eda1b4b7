// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/figures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "exact_solution.hpp"
#include "films.hpp"
#include "quad_oracle.hpp"

namespace karvento {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A field of 8 ohm whose hottest resistive cell carries 0.5 A per cell width
// and dissipates 0.25 W, the mean being 0.2 A and 0.05 W (all at 1 A).
CurrentField HandMadeField()
{
    CurrentField field;
    field.total_power = 8.0L;
    field.carrying_cells = 10;
    field.mean_carrying_j = 0.2L;
    field.mean_carrying_power = 0.05L;
    field.peak_current = HotSpot{3, 4, 0.5L, 2.5L};
    field.peak_power = HotSpot{3, 4, 0.25L, 5.0L};
    return field;
}

void ExpectRelative(double actual, double expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual / expected, 1.0, tolerance) << what << ": " << actual << " against " << expected;
}

// Cells of 250 µm, 20 mA through 8 ohm: 0.16 V, 3.2 mW; per unit of the
// field I/a = 0.02 A / 0.25 mm = 0.08 A/mm and I²/a² = 0.0064 A²/mm², so a
// peak of 0.04 A/mm and 0.0016 W/mm², a mean of 0.016 A/mm and 0.00032 W/mm².
// Each of the three ways of giving the operating point lands on the same.
TEST(PhysicalUnits, OperatingPointsGiveTheHandComputedFigures)
{
    const OperatingPoint points[] = {{OperatingQuantity::CurrentMilliampere, 20.0},
                                     {OperatingQuantity::VoltageVolt, 0.16},
                                     {OperatingQuantity::PowerMilliwatt, 3.2}};
    for (const OperatingPoint& op : points) {
        const std::string label = "quantity " + std::to_string(static_cast<int>(op.quantity));
        const AnalysisResult<PhysicalFigures> f = ToPhysicalUnits(HandMadeField(), {250.0, op, std::nullopt});
        ASSERT_TRUE(f) << label;
        ExpectRelative(f->resistance_ohm, 8.0, 1e-15, label + " R");
        ExpectRelative(f->current_a, 0.02, 1e-15, label + " I");
        ExpectRelative(f->voltage_v, 0.16, 1e-15, label + " U");
        ExpectRelative(f->power_w, 0.0032, 1e-15, label + " P");
        ExpectRelative(f->current_density_per_unit, 0.08, 1e-15, label + " I/a");
        ExpectRelative(f->power_density_per_unit, 0.0064, 1e-15, label + " I²/a²");
        ExpectRelative(f->peak_current_density_a_per_mm, 0.04, 1e-15, label + " peak J");
        ExpectRelative(f->mean_current_density_a_per_mm, 0.016, 1e-15, label + " mean J");
        ExpectRelative(f->peak_power_density_w_per_mm2, 0.0016, 1e-15, label + " peak p");
        ExpectRelative(f->mean_power_density_w_per_mm2, 0.00032, 1e-15, label + " mean p");
        EXPECT_FALSE(f->within_limit.has_value()) << label;
    }
}

TEST(PhysicalUnits, PeakPowerDensityIsCheckedAgainstTheLimit)
{
    const OperatingPoint op{OperatingQuantity::CurrentMilliampere, 20.0};  // peak 0.0016 W/mm²
    for (auto [limit, within] : {std::pair{0.0017, true}, {0.00161, true}, {0.00159, false}, {0.0, false}}) {
        const AnalysisResult<PhysicalFigures> f = ToPhysicalUnits(HandMadeField(), {250.0, op, limit});
        ASSERT_TRUE(f) << limit;
        ASSERT_TRUE(f->within_limit.has_value()) << limit;
        EXPECT_EQ(*f->within_limit, within) << limit;
    }
    // No resistive cell carries current: nothing in the film exceeds a limit.
    CurrentField cold = HandMadeField();
    cold.peak_current.reset();
    cold.peak_power.reset();
    cold.mean_carrying_j = cold.mean_carrying_power = 0.0L;
    const AnalysisResult<PhysicalFigures> f = ToPhysicalUnits(cold, {250.0, op, 0.0});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->peak_power_density_w_per_mm2, 0.0);
    EXPECT_EQ(f->within_limit, std::optional<bool>(true));
}

// A uniform strip, 4 cells of 100 µm high and 8 long, of 10 ohm/sq, with
// 10 mA: J = I / width = 0.01 A / 0.4 mm = 0.025 A/mm, power density
// J²·R_sheet = 0.00625 W/mm², R = 20 ohm. The means are exact to rounding
// (every cross-section carries the whole current); the peak sits beside an
// electrode, whose 1 nOhm/sq bends the flow by about 1e-9.
TEST(PhysicalUnits, UniformStripGivesTheSheetFormulas)
{
    Film film = testing::Strip(8, 4, Material::Wid2);
    film.edge_conductance[material_code(Material::Wid2)] = testing::EdgeConductance(10.0L);
    const AnalysisResult<CurrentField> field = ComputeCurrentField(film, testing::SolveInQuadruplePrecision(film)->potential);
    ASSERT_TRUE(field);
    const AnalysisResult<PhysicalFigures> f =
        ToPhysicalUnits(*field, {100.0, {OperatingQuantity::CurrentMilliampere, 10.0}, std::nullopt});
    ASSERT_TRUE(f);
    ExpectRelative(f->mean_current_density_a_per_mm, 0.025, 1e-12, "mean J");
    ExpectRelative(f->mean_power_density_w_per_mm2, 0.00625, 1e-12, "mean p");
    ExpectRelative(f->peak_current_density_a_per_mm, 0.025, 1e-8, "peak J");
    ExpectRelative(f->peak_power_density_w_per_mm2, 0.00625, 1e-8, "peak p");
    ExpectRelative(f->resistance_ohm, 20.0, 1e-8, "R");
    ExpectRelative(f->voltage_v, 0.2, 1e-8, "U");
    ExpectRelative(f->power_w, 0.002, 1e-8, "P");
}

TEST(PhysicalUnits, RefusesBadInput)
{
    using Q = OperatingQuantity;
    struct Case {
        const char* what;
        PhysicalInput input;
        AnalysisProblem expected;
    };
    const Case cases[] = {
        {"cell size 0", {0.0, {Q::CurrentMilliampere, 1.0}, {}}, AnalysisProblem::CellSize},
        {"negative cell size", {-5.0, {Q::CurrentMilliampere, 1.0}, {}}, AnalysisProblem::CellSize},
        {"cell size NaN", {kNaN, {Q::CurrentMilliampere, 1.0}, {}}, AnalysisProblem::CellSize},
        {"infinite cell size", {kInf, {Q::CurrentMilliampere, 1.0}, {}}, AnalysisProblem::CellSize},
        {"current 0", {100.0, {Q::CurrentMilliampere, 0.0}, {}}, AnalysisProblem::Current},
        {"negative current", {100.0, {Q::CurrentMilliampere, -2.0}, {}}, AnalysisProblem::Current},
        {"current NaN", {100.0, {Q::CurrentMilliampere, kNaN}, {}}, AnalysisProblem::Current},
        {"voltage 0", {100.0, {Q::VoltageVolt, 0.0}, {}}, AnalysisProblem::Voltage},
        {"infinite voltage", {100.0, {Q::VoltageVolt, kInf}, {}}, AnalysisProblem::Voltage},
        {"negative power", {100.0, {Q::PowerMilliwatt, -1.0}, {}}, AnalysisProblem::Power},
        {"power NaN", {100.0, {Q::PowerMilliwatt, kNaN}, {}}, AnalysisProblem::Power},
        {"negative limit", {100.0, {Q::CurrentMilliampere, 1.0}, -0.5}, AnalysisProblem::PowerLimit},
        {"limit NaN", {100.0, {Q::CurrentMilliampere, 1.0}, kNaN}, AnalysisProblem::PowerLimit},
        {"infinite limit", {100.0, {Q::CurrentMilliampere, 1.0}, kInf}, AnalysisProblem::PowerLimit},
        {"huge current", {1.0, {Q::CurrentMilliampere, 1e300}, {}}, AnalysisProblem::OutOfRange},
        {"tiny cell", {1e-300, {Q::VoltageVolt, 1.0}, {}}, AnalysisProblem::OutOfRange},
    };
    for (const Case& c : cases) {
        const AnalysisResult<PhysicalFigures> f = ToPhysicalUnits(HandMadeField(), c.input);
        ASSERT_FALSE(f) << c.what;
        EXPECT_EQ(f.problem(), c.expected) << c.what;
    }
    const AnalysisResult<PhysicalFigures> empty =
        ToPhysicalUnits(CurrentField{}, {100.0, {Q::CurrentMilliampere, 1.0}, std::nullopt});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.problem(), AnalysisProblem::NoCurrent);
}

TEST(LayoutTemperatureCoefficient, RefusesBadCoefficientsAndLayoutsWithoutFilm)
{
    CurrentField film_only;
    film_only.power_share = {0.0L, 0.0L, 0.0L, 0.25L, 0.75L};
    EXPECT_EQ(*LayoutTcr(film_only, {100.0, 200.0}), 175.0);
    EXPECT_EQ(LayoutTcr(film_only, {kNaN, 200.0}).problem(), AnalysisProblem::Tcr1);
    EXPECT_EQ(LayoutTcr(film_only, {100.0, -kInf}).problem(), AnalysisProblem::Tcr2);

    // Plus, insulator, Minus: the 1 GOhm insulator carries all the power.
    // (The exact calculation refuses such an arrangement; the potentials of
    // the network come from the accurate solver.)
    Film gap(3, 1);
    gap.at(0, 0) = Material::Plus;
    gap.at(2, 0) = Material::Minus;
    const auto solved = testing::SolveInQuadruplePrecision(gap);
    ASSERT_TRUE(solved);
    const AnalysisResult<CurrentField> field = ComputeCurrentField(gap, solved->potential);
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->peak_current.has_value());
    const AnalysisResult<double> tcr = LayoutTcr(*field, {100.0, 200.0});
    ASSERT_FALSE(tcr);
    EXPECT_EQ(tcr.problem(), AnalysisProblem::NoResistivePath);
}

// Every problem has its own text in both languages.
TEST(AnalysisProblems, HaveDistinctEnglishAndGermanTexts)
{
    std::set<std::string> seen;
    for (int k = 0; k <= static_cast<int>(AnalysisProblem::OutOfRange); ++k) {
        const auto problem = static_cast<AnalysisProblem>(k);
        EXPECT_TRUE(seen.insert(EnglishText(problem)).second) << k;
        EXPECT_TRUE(seen.insert(GermanText(problem)).second) << k;
    }
}

}  // namespace
}  // namespace karvento
