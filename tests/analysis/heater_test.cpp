// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/heater.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/film_solver.hpp"
#include "film_pictures.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Fill;
using testing::Picture;

// Three legs across, joined right then left, electrodes at the left ends of
// the first and last leg.
const std::vector<std::string> kThreeLegs = {
    "..............",
    "-111111111111.",
    "-111111111111.",
    ".11...........",
    ".111111111111.",
    "..........111.",
    "+111111111111.",
    "..............",
};

TEST(Meander, FindsLegsAndBridges)
{
    const Film film = Picture(kThreeLegs);
    const std::optional<Meander> m = FindMeander(film);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->vertical);
    ASSERT_EQ(m->legs.size(), 3u);
    EXPECT_EQ(m->legs[0], (MeanderLeg{1, 1, 1, 12, Material::Wid1}));  // row 1 from the bottom
    EXPECT_EQ(m->legs[1], (MeanderLeg{3, 3, 1, 12, Material::Wid1}));
    EXPECT_EQ(m->legs[2], (MeanderLeg{5, 6, 1, 12, Material::Wid1}));
    ASSERT_EQ(m->bridges.size(), 2u);
    EXPECT_EQ(m->bridges[0], (MeanderBridge{10, 12, Material::Wid1, true}));
    EXPECT_EQ(m->bridges[1], (MeanderBridge{1, 2, Material::Wid1, false}));
    EXPECT_EQ(m->widths(), (std::vector<int>{1, 1, 2}));

    // Legs that run up are the same meander seen sideways.
    const std::optional<Meander> up = FindMeander(Transposed(film));
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->vertical);
    EXPECT_EQ(up->legs, m->legs);
}

TEST(Meander, RefusesWhatIsNoMeander)
{
    const std::vector<std::vector<std::string>> cases = {
        {"+1111-"},                                   // one leg
        {"+111111", "...1...", "-111111"},           // bridge in the middle
        {"+11111", "1....1", "-11111"},              // two bridges between the same legs
        {"+11111", ".....1", ".11111", ".....1", "-11111"},  // bridges at one end twice
        {"+11111", ".....1", "-11111", "1.....", "111111"},  // a bridge that misses the leg above it
        {"+11111", ".....1", "-11112"},              // a leg of two materials
        {"+111111", ".......", "-111111"},           // no bridge
    };
    for (const auto& picture : cases) {
        std::string text;
        for (const std::string& row : picture) text += row + "/";
        EXPECT_FALSE(FindMeander(Picture(picture))) << text;
    }
}

// Its own layout draws the film again; other widths and bridge moves give
// a meander of those widths whose R follows length/width.
TEST(Meander, RedrawsLayouts)
{
    const Film film = Picture(kThreeLegs);
    const Meander m = *FindMeander(film);
    EXPECT_EQ(Redrawn(film, m, LayoutOf(m)), film);

    const LegLayout layout{{1, 1, 1}, {2, 0}};
    const std::optional<Film> redrawn = Redrawn(film, m, layout);
    ASSERT_TRUE(redrawn);
    const std::optional<Meander> again = FindMeander(*redrawn);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->widths(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(again->legs[0].to, 10);  // the right-hand bridge moved two cells in
    EXPECT_EQ(again->legs[1].to, 10);
    EXPECT_EQ(again->legs[2].to, 12);

    // Legs that would touch, or a bridge beyond the drawn ends: nothing.
    EXPECT_FALSE(Redrawn(film, m, LegLayout{{3, 1, 2}, {0, 0}}));
    EXPECT_FALSE(Redrawn(film, m, LegLayout{{1, 1, 2}, {-1, 0}}));
    // Legs running up are redrawn in their own frame.
    const Film up = Transposed(film);
    const Meander mu = *FindMeander(up);
    EXPECT_EQ(Redrawn(up, mu, layout), Transposed(*redrawn));
}

// A heater of ten legs running up, four cells wide with gaps of two, on a
// substrate with margins beside it: the outer legs run cool. The suggestion
// lowers U over the heater's zone by at least 30 % with R within ±1 %,
// both checked on the suggested film on its own.
TEST(Heater, TenLegMeanderGetsMoreUniform)
{
    constexpr int legs = 10, width = 4, gap = 2, pitch = width + gap;
    Film film(101, 62);
    const int x0 = (101 - (legs * pitch - gap)) / 2;
    for (int k = 0; k < legs; ++k) {
        const int left = x0 + k * pitch;
        Fill(film, left, 1, left + width - 1, 60, Material::Wid2);
        if (k + 1 < legs) {
            const int bottom = k % 2 == 0 ? 60 - width + 1 : 1;
            Fill(film, left + width, bottom, left + pitch - 1, bottom + width - 1, Material::Wid2);
        }
    }
    Fill(film, x0, 0, x0 + width - 1, 0, Material::Plus);
    const int last = x0 + (legs - 1) * pitch;
    Fill(film, last, 0, last + width - 1, 0, Material::Minus);

    HeatInput in;
    in.substrate.area.drawing_area = true;  // the figures of the README are on the drawing area
    in.cell_size_um = 100;
    in.substrate.heat_transfer_w_per_m2k = 400;
    in.tcr = {100, 100};
    const OperatingPoint drive{OperatingQuantity::PowerMilliwatt, 500};
    const CellRect zone = *FilmBounds(film);
    int reported = 0;
    const UniformityResult r = ImproveUniformity(film, in, drive, zone, [&](const UniformityStep&) { ++reported; });
    ASSERT_EQ(r.outcome, UniformityOutcome::Improved);
    EXPECT_GT(reported, 0);
    ASSERT_TRUE(r.film);
    EXPECT_TRUE(r.meander->vertical);
    EXPECT_EQ(r.before.widths, std::vector<int>(legs, width));

    // The suggested film on its own: a meander of the reported layout, R
    // (the analysis solver at the reference temperature) within ±1 %, U
    // over the same zone at least 30 % lower.
    const std::optional<Meander> suggested = FindMeander(*r.film);
    ASSERT_TRUE(suggested);
    EXPECT_EQ(suggested->widths(), r.after.widths);
    const double r_before = SolveFilm(film).resistance;
    const double r_after = SolveFilm(*r.film).resistance;
    EXPECT_NEAR(r_after / r_before, 1.0, 0.01);
    EXPECT_NEAR(r.r_cold_after_ohm, r_after, 1e-9 * r_after);
    HeatSolver solver;
    ASSERT_FALSE(solver.compute(*r.film, in));
    const HeatResult hot = solver.solve(drive);
    ASSERT_EQ(hot.outcome, HeatOutcome::Steady);
    const TemperatureFigures after = ZoneTemperatures(*r.film, hot.state->temperature_c, in.substrate.ambient_c, zone);
    EXPECT_NEAR(after.uniformity, r.zone_after.uniformity, 1e-9);
    EXPECT_LT(after.uniformity, 0.7 * r.zone_before.uniformity);
}

TEST(Heater, SaysWhatItCannotImprove)
{
    HeatInput in;
    in.cell_size_um = 100;
    const OperatingPoint drive{OperatingQuantity::CurrentMilliampere, 10};
    const Film strip = testing::Strip(10, 3);
    EXPECT_EQ(ImproveUniformity(strip, in, drive, {0, 0, 11, 2}).outcome, UniformityOutcome::NotMeander);
    const Film meander = Picture(kThreeLegs);
    const UniformityResult outside = ImproveUniformity(meander, in, drive, {50, 50, 60, 60});
    EXPECT_EQ(outside.outcome, UniformityOutcome::Refused);
    ASSERT_TRUE(outside.refusal);
    EXPECT_EQ(outside.refusal->input, AnalysisProblem::Zone);
    const UniformityResult no_drive = ImproveUniformity(meander, in, {OperatingQuantity::VoltageVolt, 0}, {0, 0, 5, 5});
    EXPECT_EQ(no_drive.outcome, UniformityOutcome::Refused);
    EXPECT_EQ(no_drive.refusal->input, AnalysisProblem::Voltage);
}

}  // namespace
}  // namespace karvento
