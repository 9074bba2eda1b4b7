// SPDX-License-Identifier: GPL-3.0-or-later
// The substrate of its own size and its mounting: closed forms per
// mounting, the painted margin that must not matter, a wide substrate
// against a Fourier series of the same plate, and inputs at the edge of the
// model.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/heat.hpp"
#include "analysis/substrate_grid.hpp"
#include "film_pictures.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Fill;
using testing::Strip;
using Q = OperatingQuantity;

constexpr double kCell = 100.0;  // µm

HeatInput Input(Mounting mounting)
{
    HeatInput in;
    in.cell_size_um = kCell;
    in.substrate.mounting = mounting;
    in.tcr = {0, 0};
    return in;
}

// The film put `margin` cells of insulator away from every edge of a grid.
Film Padded(const Film& film, int margin)
{
    Film out(film.columns + 2 * margin, film.rows + 2 * margin);
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) out.at(i + margin, j + margin) = film.at(i, j);
    return out;
}

struct Solved {
    double t_max = 0;
    double r_hot = 0;
    SubstrateLayout layout;
};

Solved Solve(const Film& film, const HeatInput& in, OperatingPoint drive)
{
    HeatSolver solver;
    const auto refusal = solver.compute(film, in);
    EXPECT_FALSE(refusal) << (refusal ? RefusalText(*refusal, Language::English) : "");
    if (refusal) return {};
    const HeatResult r = solver.solve(drive);
    EXPECT_EQ(r.outcome, HeatOutcome::Steady);
    if (!r.state) return {};
    return {FilmTemperatures(film, r.state->temperature_c, in.substrate.ambient_c).t_max_c, r.state->resistance_ohm,
            solver.layout()};
}

// The same resistor with 2 and with 20 cells of insulator around it, on the
// same substrate, in each mounting: the margin is bare substrate, not more
// substrate, so the temperatures and R hot agree.
TEST(Substrate, PaintedMarginDoesNotMatter)
{
    const Film film = testing::Picture({
        "+111111....",
        ".....1.....",
        ".....1.....",
        ".....111111",
        "..........-",
    });
    for (Mounting m : {Mounting::Air, Mounting::Sink, Mounting::Board}) {
        HeatInput in = Input(m);
        in.tcr = {2000, 2000};
        in.substrate.area.size_mm = {6.0, 4.0};
        const Solved narrow = Solve(Padded(film, 2), in, {Q::PowerMilliwatt, 50});
        const Solved wide = Solve(Padded(film, 20), in, {Q::PowerMilliwatt, 50});
        EXPECT_NEAR(wide.t_max, narrow.t_max, 0.005 * (narrow.t_max - 25)) << static_cast<int>(m);
        EXPECT_NEAR(wide.r_hot, narrow.r_hot, 0.005 * narrow.r_hot) << static_cast<int>(m);
        EXPECT_DOUBLE_EQ(wide.layout.offset_x_mm, narrow.layout.offset_x_mm);
        EXPECT_NEAR(narrow.layout.offset_x_mm, (6.0 - 1.1) / 2, 1e-12);
    }
}

// A film covering the whole substrate on a substrate so conductive that it
// is at one temperature: the rise is P over the conductance of the whole
// area, h·A in free air, A/(t_s/k_s + t_a/k_a) + h/2·A on a carrier.
TEST(Substrate, UniformFilmFollowsTheClosedFormOfItsMounting)
{
    const Film film = Strip(38, 10);  // 4 mm × 1 mm with the electrodes
    const double area = 4e-3 * 1e-3;
    for (Mounting m : {Mounting::Air, Mounting::Sink}) {
        const double p = m == Mounting::Air ? 0.008 : 0.2;  // about 100 K in free air, 4 K on the carrier
        HeatInput in = Input(m);
        in.substrate.conductivity_w_per_mk = 1e6;
        in.substrate.area.size_mm = {4.0, 1.0};
        const Substrate& s = in.substrate;
        const double per_area =
            m == Mounting::Air ? s.heat_transfer_w_per_m2k
                               : 1 / (s.thickness_um * 1e-6 / s.conductivity_w_per_mk +
                                      s.adhesive_thickness_um * 1e-6 / s.adhesive_conductivity_w_per_mk) +
                                     s.heat_transfer_w_per_m2k / 2;
        const Solved r = Solve(film, in, {Q::PowerMilliwatt, p * 1000});
        EXPECT_NEAR(r.t_max - 25, p / (per_area * area), 1e-4 * p / (per_area * area)) << static_cast<int>(m);
    }
}

// A chip whose heat leaves only through its two terminations (faces all but
// insulated): a uniform strip between electrode columns one cell wide. Half
// the power crosses each termination's R_th; inside, the columns of the
// strip are a chain of conductances m·k·t carrying what is left of that half
// after each column's share: T_k = T_e + Σ_{l ≤ k} (P/2 − (l − 1)·P/n)/(m·k·t).
TEST(Substrate, ChipOnABoardIsSeriesResistancesToItsTerminations)
{
    const int n = 20, rows = 6;
    const Film film = Strip(n, rows);
    HeatInput in = Input(Mounting::Board);
    in.substrate.heat_transfer_w_per_m2k = 1e-6;
    in.substrate.termination_k_per_w = 80;
    const double p = 0.1;
    const double kt = in.substrate.conductivity_w_per_mk * in.substrate.thickness_um * 1e-6;
    double t = 25 + p / 2 * in.substrate.termination_k_per_w;
    for (int l = 1; l <= n / 2; ++l) t += (p / 2 - (l - 1) * p / n) / (rows * kt);
    const Solved r = Solve(film, in, {Q::PowerMilliwatt, p * 1000});
    EXPECT_NEAR(r.t_max, t, 1e-5 * (t - 25));
    EXPECT_EQ(r.layout.terminations, 2);
    EXPECT_NEAR(r.layout.width_mm, (n + 2) * kCell / 1000, 1e-12);  // the chip is the drawing
}

// The rise of the cell-averaged centre of a square plate of side w with
// adiabatic edges, heated uniformly over a centred square of side s: the
// cosine series of the same equation, −k·t·Δu + h·u = q.
double PlateSeries(double w, double s, double cell, double power, double kt, double h)
{
    const double q = power / (s * s);
    const auto mode = [&](int m, double half) {
        // ∫ cos(m·π·x/w) over [w/2 − half, w/2 + half].
        if (m == 0) return 2 * half;
        const double k = m * std::numbers::pi / w;
        return (std::sin(k * (w / 2 + half)) - std::sin(k * (w / 2 - half))) / k;
    };
    const int modes = static_cast<int>(60 * w / s);
    std::vector<double> source(static_cast<std::size_t>(modes)), probe(static_cast<std::size_t>(modes));
    for (int m = 0; m < modes; ++m) {
        source[static_cast<std::size_t>(m)] = mode(m, s / 2) * (m == 0 ? 1.0 : 2.0) / w;
        probe[static_cast<std::size_t>(m)] = mode(m, cell / 2) / cell;
    }
    double u = 0;
    for (int m = 0; m < modes; ++m) {
        const double km = m * std::numbers::pi / w;
        for (int k = 0; k < modes; ++k) {
            const double kk = k * std::numbers::pi / w;
            u += q * source[static_cast<std::size_t>(m)] * source[static_cast<std::size_t>(k)] *
                 probe[static_cast<std::size_t>(m)] * probe[static_cast<std::size_t>(k)] / (kt * (km * km + kk * kk) + h);
        }
    }
    return u;
}

// A small heater in the middle of 10, 25 and 50 mm substrates in free air
// (spreading length √(k·t/h) ≈ 28 mm): T_max falls with the size as the
// plate's series says (the change between sizes within 1 %), and cells that
// grow more slowly outside the drawing change T_max by less than 0.5 %.
TEST(Substrate, WideSubstrateConvergesAsTheSpreadingLengthSays)
{
    // Heat over 5 × 5 resistive cells, centred with their electrodes.
    Film film(7, 5, Material::Wid1);
    Fill(film, 0, 0, 0, 4, Material::Plus);
    Fill(film, 6, 0, 6, 4, Material::Minus);
    HeatInput in = Input(Mounting::Air);
    const double kt = in.substrate.conductivity_w_per_mk * in.substrate.thickness_um * 1e-6;
    const double h = in.substrate.heat_transfer_w_per_m2k;
    const double p = 0.05;
    std::vector<double> program, series;
    for (double size : {10.0, 25.0, 50.0}) {
        in.substrate.area.size_mm = {size, size};
        program.push_back(Solve(film, in, {Q::PowerMilliwatt, p * 1000}).t_max - 25);
        series.push_back(PlateSeries(size * 1e-3, 0.5e-3, 1e-4, p, kt, h));
    }
    for (std::size_t k = 1; k < program.size(); ++k) {
        const double change = program[k - 1] - program[k], expected = series[k - 1] - series[k];
        EXPECT_GT(change, 0);
        EXPECT_NEAR(change, expected, 0.01 * expected) << k;
    }
    HeatInput finer = in;
    finer.outer_growth = 1.05;
    const double refined = Solve(film, finer, {Q::PowerMilliwatt, p * 1000}).t_max - 25;
    EXPECT_NEAR(refined, program.back(), 0.005 * program.back());
}

// Inputs at the edge of the model are refused with the range named, or
// computed correctly; no temperature below the ambient.
TEST(Substrate, ExtremeInputsGiveNoImpossibleNumber)
{
    const Film film = Strip(8, 4);
    struct Case {
        const char* name;
        void (*change)(HeatInput&);
    };
    const Case refused[] = {
        {"h 1e-12", [](HeatInput& in) { in.substrate.heat_transfer_w_per_m2k = 1e-12; }},
        {"k 1e18", [](HeatInput& in) { in.substrate.conductivity_w_per_mk = 1e18; }},
        {"h 1e-12 on the drawing area", [](HeatInput& in) {
             in.substrate.heat_transfer_w_per_m2k = 1e-12;
             in.substrate.area.drawing_area = true;
         }},
    };
    for (const Case& c : refused) {
        HeatInput in = Input(Mounting::Air);
        c.change(in);
        HeatSolver solver;
        const auto refusal = solver.compute(film, in);
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_EQ(refusal->input, AnalysisProblem::ModelRange) << c.name;
        EXPECT_NE(RefusalText(*refusal, Language::English).find("1e13"), std::string::npos);
    }
    // The largest stiffness still allowed: the energy balance holds and
    // nothing is below the ambient.
    HeatInput stiff = Input(Mounting::Air);
    stiff.substrate.area.drawing_area = true;
    stiff.substrate.heat_transfer_w_per_m2k = stiff.substrate.conductivity_w_per_mk * stiff.substrate.thickness_um * 1e-6 /
                                              (0.9e13 * kCell * kCell * 1e-12);
    HeatSolver solver;
    ASSERT_FALSE(solver.compute(film, stiff));
    const HeatResult r = solver.solve({Q::PowerMilliwatt, 1e-9});
    ASSERT_TRUE(r.state);
    const double a2 = kCell * kCell * 1e-12;
    double out = 0, least = INFINITY;
    for (double t : r.state->temperature_c) {
        out += stiff.substrate.heat_transfer_w_per_m2k * (t - 25) * a2;
        least = std::min(least, t);
    }
    EXPECT_NEAR(out, 1e-12, 1e-6 * 1e-12);
    EXPECT_GE(least, 25.0);

    // A TCR of 0 has no runaway: any power has its steady state, judged by
    // the limit, and beyond 1000 °C it is no steady state but destroyed.
    HeatInput plain = Input(Mounting::Air);
    plain.t_limit_c = 150;
    HeatSolver cold;
    ASSERT_FALSE(cold.compute(film, plain));
    for (double mw : {1.0, 2e3, 1e5}) {
        const HeatResult k = cold.solve({Q::PowerMilliwatt, mw});
        if (mw == 1.0) {
            EXPECT_EQ(k.outcome, HeatOutcome::Steady);
            EXPECT_FALSE(k.above_limit);
        } else if (mw == 2e3) {
            EXPECT_EQ(k.outcome, HeatOutcome::Steady);
            EXPECT_TRUE(k.above_limit);
            EXPECT_GT(k.t_max_c, 150);
        } else {
            EXPECT_EQ(k.outcome, HeatOutcome::Destroyed);
            EXPECT_FALSE(k.state);
            EXPECT_GT(k.t_max_c, kFilmDestroyedC);
        }
    }
    // A substrate smaller than the drawing, a drawing placed off it.
    HeatInput small = Input(Mounting::Air);
    small.substrate.area.size_mm = {0.5, 0.5};
    EXPECT_EQ(HeatSolver().compute(film, small)->input, AnalysisProblem::SubstrateSize);
    HeatInput off = Input(Mounting::Air);
    off.substrate.area.size_mm = {5.0, 5.0};
    off.substrate.area.offset_mm = std::array<double, 2>{4.5, 0.0};
    EXPECT_EQ(HeatSolver().compute(film, off)->input, AnalysisProblem::SubstrateSize);
}

TEST(Substrate, GrowingCellsFillTheMargin)
{
    for (double margin : {0.0, 0.05, 1.0, 12.3456}) {
        const std::vector<double> cells = GrowingCells(margin, 0.1, 1.2);
        double sum = 0;
        for (std::size_t k = 0; k < cells.size(); ++k) {
            EXPECT_GT(cells[k], 0);
            if (k > 0) EXPECT_LE(cells[k], 1.2 * 1.5 * cells[k - 1] + 1e-12);
            sum += cells[k];
        }
        EXPECT_NEAR(sum, margin, 1e-12);
    }
}

}  // namespace
}  // namespace karvento
