// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/heat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/film_solver.hpp"
#include "film_pictures.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Picture;
using testing::Strip;
using Q = OperatingQuantity;

constexpr double kCell = 100.0;  // µm

// The drawing area as the substrate, edges adiabatic, h = 10 W/m²K: the
// model the closed forms below hold on.
HeatInput DrawingArea()
{
    HeatInput in;
    in.substrate.area.drawing_area = true;
    in.substrate.heat_transfer_w_per_m2k = 10;
    return in;
}

// A substrate so conductive that the temperature is uniform.
HeatInput UniformInput(double tcr_ppm)
{
    HeatInput in = DrawingArea();
    in.cell_size_um = kCell;
    in.substrate.conductivity_w_per_mk = 1e9;
    in.destroyed_c = 1e9;  // the closed forms hold beyond what a film survives
    in.tcr = {tcr_ppm, tcr_ppm};
    return in;
}

double AreaOf(const Film& film) { return film.columns * film.rows * (kCell * 1e-6) * (kCell * 1e-6); }

// A strip filling the drawing area between its electrode columns, at one
// temperature T = T_amb + ΔT: R = R₀·(1 + α·ΔT) and h·A·ΔT = P. Per drive,
// with x = α·ΔT and c = α·R₀/(h·A):
//   current I: x = c·I²·(1 + x)   →  R = R₀ / (1 − c·I²)
//   power P:   x = c·P/R₀        →  R = R₀·(1 + c·P/R₀)
//   voltage V: x·(1 + x) = c·V²/R₀² → 1 + x = (1 + √(1 + 4·c·V²/R₀²)) / 2
TEST(Heat, UniformStripFollowsTheClosedForm)
{
    struct Case {
        double tcr;
        OperatingPoint drive;
    };
    const Film film = Strip(40, 10, Material::Wid2);
    for (const Case& k : {Case{3000, {Q::CurrentMilliampere, 1.0}}, Case{3000, {Q::CurrentMilliampere, 1.0}},
                          Case{500, {Q::PowerMilliwatt, 1.0}}, Case{-800, {Q::PowerMilliwatt, 1.0}},
                          Case{2000, {Q::VoltageVolt, 1.0}}, Case{-300, {Q::VoltageVolt, 1.0}}}) {
        HeatSolver solver;
        ASSERT_FALSE(solver.compute(film, UniformInput(k.tcr)));
        const double r0 = solver.cold_resistance();
        EXPECT_NEAR(r0, 40.0, 1e-9);
        const double h_area = 10.0 * AreaOf(film);
        const double c = k.tcr * 1e-6 * r0 / h_area;
        // Drives at a fraction of the way to runaway (or a large rise).
        for (double fraction : {0.2, 0.5, 0.9}) {
            OperatingPoint drive = k.drive;
            double expected = 0;
            switch (drive.quantity) {
            case Q::CurrentMilliampere: {
                const double i = std::sqrt(fraction / c);
                drive.value = i * 1000;
                expected = r0 / (1 - c * i * i);
                break;
            }
            case Q::PowerMilliwatt: {
                const double p = fraction / std::abs(c) * r0;  // |x| = fraction
                drive.value = p * 1000;
                expected = r0 * (1 + c * p / r0);
                break;
            }
            case Q::VoltageVolt: {
                // For α < 0 runaway comes at 4·c·V²/R₀ = −1.
                const double v = std::sqrt(fraction / (4 * std::abs(c))) * r0;
                drive.value = v;
                expected = r0 * (1 + std::sqrt(1 + 4 * c * v * v / (r0 * r0))) / 2;
                break;
            }
            }
            const HeatResult result = solver.solve(drive);
            ASSERT_EQ(result.outcome, HeatOutcome::Steady) << k.tcr << " " << fraction;
            EXPECT_NEAR(result.state->resistance_ohm / expected, 1.0, 1e-6) << k.tcr << " " << fraction;
            EXPECT_LT(result.state->stability, 1.0);
            EXPECT_GT(result.state->iterations, 0);
        }
    }
}

// Runaway at constant current: from α·I²·R₀ = h·A on; at constant voltage
// with α < 0: from 4·|α|·V² = h·A·R₀ on (there ΔT = 1/(2|α|)).
TEST(Heat, RunawayFromTheClosedFormOnset)
{
    const Film film = Strip(40, 10, Material::Wid1);
    struct Case {
        double tcr;
        Q quantity;
    };
    for (const Case& k : {Case{3000, Q::CurrentMilliampere}, Case{-2000, Q::VoltageVolt}}) {
        HeatSolver solver;
        ASSERT_FALSE(solver.compute(film, UniformInput(k.tcr)));
        const double r0 = solver.cold_resistance();
        const double h_area = 10.0 * AreaOf(film);
        const double alpha = std::abs(k.tcr) * 1e-6;
        const double onset = k.quantity == Q::CurrentMilliampere ? std::sqrt(h_area / (alpha * r0)) * 1000
                                                                  : std::sqrt(h_area * r0 / (4 * alpha));
        const HeatResult below = solver.solve({k.quantity, 0.99 * onset});
        EXPECT_EQ(below.outcome, HeatOutcome::Steady) << k.tcr;
        for (double over : {1.01, 3.0}) {
            const HeatResult above = solver.solve({k.quantity, over * onset});
            ASSERT_EQ(above.outcome, HeatOutcome::Runaway) << k.tcr << " " << over;
            EXPECT_FALSE(above.state);
            ASSERT_TRUE(above.largest_stable);
            EXPECT_EQ(above.largest_stable->quantity, k.quantity);
            EXPECT_LE(above.largest_stable->value, onset * (1 + 1e-9)) << k.tcr;
            EXPECT_GT(above.largest_stable->value, 0.99 * onset) << k.tcr;
        }
    }
}

// Every watt the film dissipates leaves through the faces:
// Σ h·(T − T_amb)·A_cell = P, to 1e-9, also when R depends on T.
TEST(Heat, EnergyBalance)
{
    Film film = Picture({
        "+1111111111....",
        "+1111111111....",
        "......2211.....",
        "......2211.....",
        "......2211111-.",
        "......2211111-.",
    });
    film.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid2))] = testing::EdgeConductance(10.0);
    for (double k : {24.0, 1e9}) {
        // 5.6 mm² in free air: 1 mW lifts it by 18 K.
        for (OperatingPoint drive : {OperatingPoint{Q::CurrentMilliampere, 8}, OperatingPoint{Q::VoltageVolt, 0.2},
                                     OperatingPoint{Q::PowerMilliwatt, 3}}) {
            HeatInput in = DrawingArea();
            in.cell_size_um = 250;
            in.substrate.conductivity_w_per_mk = k;
            in.tcr = {2500, -400};
            in.substrate.ambient_c = 40;
            HeatSolver solver;
            ASSERT_FALSE(solver.compute(film, in));
            const HeatResult result = solver.solve(drive);
            ASSERT_EQ(result.outcome, HeatOutcome::Steady) << k << " " << drive.value;
            const HeatState& s = *result.state;
            const double a = in.cell_size_um * 1e-6;
            double out = 0, heat = 0;
            for (std::size_t c = 0; c < s.temperature_c.size(); ++c) {
                out += in.substrate.heat_transfer_w_per_m2k * (s.temperature_c[c] - in.substrate.ambient_c) * a * a;
                heat += s.heat_w[c];
            }
            EXPECT_NEAR(out / s.power_w, 1.0, 1e-9) << k;
            EXPECT_NEAR(heat / s.power_w, 1.0, 1e-9) << k;
            EXPECT_NEAR(s.voltage_v, s.current_a * s.resistance_ohm, 1e-12 * s.voltage_v);
        }
    }
}

// A small heater in a large plate: far from it the rise is that of a point
// source, P/(2π·k·t)·K₀(r/λ) with λ = √(k·t/h), within 1 % beyond three
// cells (here λ = 8 cells, out to 4λ where the plate's edges do not yet
// show).
TEST(Heat, FarFieldDecaysLikeBesselK0)
{
    constexpr int n = 121;
    constexpr double lambda_cells = 8;
    Film film(n, n);
    testing::Fill(film, 58, 59, 58, 60, Material::Plus);
    testing::Fill(film, 59, 59, 60, 60, Material::Wid1);
    testing::Fill(film, 61, 59, 61, 60, Material::Minus);
    HeatInput in = DrawingArea();
    in.cell_size_um = kCell;
    const double kt = in.substrate.conductivity_w_per_mk * in.substrate.thickness_um * 1e-6;
    const double lambda = lambda_cells * kCell * 1e-6;
    in.substrate.heat_transfer_w_per_m2k = kt / (lambda * lambda);
    in.tcr = {100, 100};
    HeatSolver solver;
    ASSERT_FALSE(solver.compute(film, in));
    const HeatResult result = solver.solve({Q::PowerMilliwatt, 200});
    ASSERT_EQ(result.outcome, HeatOutcome::Steady);
    const double p = result.state->power_w;
    int compared = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double r = std::hypot(i + 0.5 - 60.0, j + 0.5 - 60.0);  // cells from the heater's centre
            if (r <= 3 || r > 4 * lambda_cells) continue;
            const double rise = result.state->temperature_c[static_cast<std::size_t>(i * n + j)] - in.substrate.ambient_c;
            const double point_source = p / (2 * std::numbers::pi * kt) * std::cyl_bessel_k(0.0, r / lambda_cells);
            EXPECT_NEAR(rise / point_source, 1.0, 0.01) << i << "," << j;
            ++compared;
        }
    }
    EXPECT_GT(compared, 3000);
}

// A power sweep of the uniform strip with α < 0 under a constant voltage:
// R = R₀·(1 + α·P/(h·A)) at every power, and the steady states stay stable
// up to P = h·A/(2|α|) (the drive where ΔT = 1/(2|α|)); the sweep ends
// there with runaway.
TEST(Heat, SweepEndsAtTheRunawayOfItsDrive)
{
    const Film film = Strip(20, 5, Material::Wid1);
    constexpr double alpha = -2000e-6;
    HeatSolver solver;
    ASSERT_FALSE(solver.compute(film, UniformInput(alpha * 1e6)));
    const double r0 = solver.cold_resistance();
    const double h_area = 10.0 * AreaOf(film);
    const double onset = h_area / (2 * std::abs(alpha));
    std::vector<double> seen;
    const HeatSweep sweep = solver.sweep(0, 2 * onset, 11, Q::VoltageVolt, [&](const HeatSweepPoint& p) { seen.push_back(p.power_w); });
    EXPECT_TRUE(sweep.runaway);
    EXPECT_FALSE(sweep.cancelled);
    ASSERT_EQ(sweep.points.size(), 5u);  // 0, 0.2, …, 0.8 of the onset (at 1.0 it is marginal)
    EXPECT_EQ(seen.size(), sweep.points.size());
    ASSERT_TRUE(sweep.largest_stable_power_w);
    EXPECT_NEAR(*sweep.largest_stable_power_w / onset, 1.0, 1e-3);
    EXPECT_LE(*sweep.largest_stable_power_w, onset * (1 + 1e-9));
    EXPECT_EQ(sweep.points[0].resistance_ohm, r0);
    EXPECT_EQ(sweep.points[0].t_max_c, 25.0);
    for (const HeatSweepPoint& p : sweep.points) {
        EXPECT_NEAR(p.resistance_ohm / (r0 * (1 + alpha * p.power_w / h_area)), 1.0, 1e-6) << p.power_w;
        EXPECT_NEAR(p.t_max_c - 25.0, p.power_w / h_area, 1e-6 * (1 + p.power_w / h_area)) << p.power_w;
        EXPECT_NEAR(p.power_w, p.current_a * p.voltage_v, 1e-12 * (1 + p.power_w));
        EXPECT_LT(p.uniformity, 1e-6);
    }
    // Under a constant current the steady states stay stable (α < 0) until
    // the sheet resistance reaches 0 at twice the onset.
    const HeatSweep current = solver.sweep(0, 1.8 * onset, 10, Q::CurrentMilliampere);
    EXPECT_FALSE(current.runaway);
    EXPECT_EQ(current.points.size(), 10u);
    const HeatSweep beyond = solver.sweep(1.8 * onset, 2 * onset, 2, Q::CurrentMilliampere);
    EXPECT_TRUE(beyond.runaway);
    EXPECT_EQ(beyond.points.size(), 1u);
}

TEST(Heat, RefusesInputsOutOfRange)
{
    const Film film = Strip(4, 2);
    struct Case {
        const char* name;
        void (*change)(HeatInput&);
        AnalysisProblem expected;
    };
    const Case cases[] = {
        {"cell size", [](HeatInput& in) { in.cell_size_um = 0; }, AnalysisProblem::CellSize},
        {"conductivity", [](HeatInput& in) { in.substrate.conductivity_w_per_mk = -1; }, AnalysisProblem::Conductivity},
        {"thickness", [](HeatInput& in) { in.substrate.thickness_um = std::nan(""); }, AnalysisProblem::Thickness},
        {"h", [](HeatInput& in) { in.substrate.heat_transfer_w_per_m2k = 0; }, AnalysisProblem::HeatTransfer},
        {"ambient", [](HeatInput& in) { in.substrate.ambient_c = -300; }, AnalysisProblem::Ambient},
        {"reference", [](HeatInput& in) { in.reference_c = INFINITY; }, AnalysisProblem::Reference},
        {"tcr1", [](HeatInput& in) { in.tcr.wid1 = NAN; }, AnalysisProblem::Tcr1},
        // 1 + α·(T_amb − T_ref) ≤ 0 for the film's material.
        {"cold sheet", [](HeatInput& in) { in.tcr.wid1 = -20000; in.substrate.ambient_c = 100; }, AnalysisProblem::ColdSheet},
    };
    for (const Case& c : cases) {
        HeatInput in;
        in.cell_size_um = 50;
        c.change(in);
        HeatSolver solver;
        const std::optional<HeatRefusal> refusal = solver.compute(film, in);
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->input, c.expected) << c.name;
        EXPECT_FALSE(RefusalText(*refusal, Language::English).empty());
        EXPECT_TRUE(std::isnan(solver.cold_resistance())) << c.name;
    }
    // A material the film does not contain may have any coefficient.
    HeatInput in;
    in.cell_size_um = 50;
    in.tcr.wid2 = -1e6;
    HeatSolver solver;
    EXPECT_FALSE(solver.compute(film, in));
    const std::optional<HeatRefusal> no_path = solver.compute(Picture({"+1.1-"}), in);
    ASSERT_TRUE(no_path);
    EXPECT_EQ(no_path->film, FilmStatus::NoConductingPath);
    EXPECT_EQ(RefusalText(*no_path, Language::German), "keine leitende Verbindung zwischen den Elektroden");
    EXPECT_EQ(CheckDrive({Q::PowerMilliwatt, 0}), AnalysisProblem::Power);
    EXPECT_EQ(CheckDrive({Q::CurrentMilliampere, 3}), std::nullopt);
}

// With α = 0 the film does not feel its temperature: the electrical result
// is the analysis solver's, bit for bit.
TEST(Heat, WithoutTcrTheElectricalResultIsTheAnalysisSolvers)
{
    Film film = Picture({
        "+111....",
        "+1211...",
        "..2111..",
        "...11111",
        "....111-",
    });
    const FilmSolution plain = SolveFilm(film);
    HeatInput in;
    in.cell_size_um = 80;
    in.substrate.ambient_c = 70;  // away from the reference: the factor is still exactly 1
    HeatSolver solver;
    ASSERT_FALSE(solver.compute(film, in));
    EXPECT_EQ(solver.cold_resistance(), plain.resistance);
    const HeatResult result = solver.solve({Q::PowerMilliwatt, 500});
    ASSERT_EQ(result.outcome, HeatOutcome::Steady);
    EXPECT_EQ(result.state->resistance_ohm, plain.resistance);
    ASSERT_EQ(result.state->electrical.potential.size(), plain.potential.size());
    for (std::size_t c = 0; c < plain.potential.size(); ++c) {
        if (std::isnan(plain.potential[c])) EXPECT_TRUE(std::isnan(result.state->electrical.potential[c])) << c;
        else EXPECT_EQ(result.state->electrical.potential[c], plain.potential[c]) << c;
    }
}

}  // namespace
}  // namespace karvento
