// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/figures.hpp"
#include "exact_solution.hpp"
#include "film_pictures.hpp"
#include "films.hpp"
#include "quad_oracle.hpp"

namespace karvento {
namespace {

using testing::EdgeConductance;
using testing::Fill;
using testing::SolveExactly;
using testing::SolveInQuadruplePrecision;
using testing::Strip;

constexpr std::size_t kWid1 = 3, kWid2 = 4;

CurrentField FieldOf(const Film& film, const std::vector<Extended>& potential)
{
    const AnalysisResult<CurrentField> field = ComputeCurrentField(film, potential);
    if (!field) ADD_FAILURE() << "refused: " << EnglishText(field.problem());
    return field ? *field : CurrentField{};
}

// An L of width w: a horizontal arm from a Plus column at the left to column
// a, then up to row b, and a Minus row above. The inner corner is the grid
// corner (a - w + 1, w).
Film LBend(int w, int a, int b)
{
    Film film(a + 2, b + 2);
    Fill(film, 1, 0, a, w - 1, Material::Wid1);
    Fill(film, a - w + 1, 0, a, b, Material::Wid1);
    Fill(film, 0, 0, 0, w - 1, Material::Plus);
    Fill(film, a - w + 1, b + 1, a, b + 1, Material::Minus);
    return film;
}

// Random sizes, both resistance materials (material 2 with a random sheet
// resistance), insulator holes, one electrode cell on the left and one on
// the right edge; some have no resistive path between them.
Film RandomFilm(std::mt19937_64& rng)
{
    const Extended sheet[] = {0.1L, 0.25L, 1.0L, 4.0L, 10.0L};
    Film film(3 + static_cast<int>(rng() % 14), 1 + static_cast<int>(rng() % 9));
    film.edge_conductance[kWid2] = EdgeConductance(sheet[rng() % 5]);
    for (Material& m : film.cells) m = rng() % 6 == 0 ? Material::Iso : rng() % 2 ? Material::Wid1 : Material::Wid2;
    film.at(0, static_cast<int>(rng() % static_cast<unsigned>(film.rows))) = Material::Plus;
    film.at(film.columns - 1, static_cast<int>(rng() % static_cast<unsigned>(film.rows))) = Material::Minus;
    return film;
}

// Without one the current crosses insulator and R is near 1 GOhm.
bool HasResistivePath(const testing::QuadSolution& solved) { return solved.resistance < 1e6L; }

std::vector<Film> HandMadeFilms()
{
    std::vector<Film> films{Strip(6, 4), Strip(12, 1, Material::Wid2), LBend(3, 10, 8)};
    Film neck = Strip(9, 5);  // a narrow neck in the middle
    Fill(neck, 5, 0, 5, 1, Material::Iso);
    Fill(neck, 5, 3, 5, 4, Material::Iso);
    films.push_back(neck);
    Film two = Strip(8, 3);  // material 2 over the upper half, with a floating Plus island
    Fill(two, 1, 2, 8, 2, Material::Wid2);
    two.at(4, 1) = Material::Plus;
    films.push_back(two);
    Film framed(12, 7);  // a strip inside a frame of insulator
    Fill(framed, 3, 2, 8, 4, Material::Wid2);
    Fill(framed, 2, 2, 2, 4, Material::Plus);
    Fill(framed, 9, 2, 9, 4, Material::Minus);
    films.push_back(framed);
    return films;
}

// With 1 A, the power dissipated in all resistors is Σ g·Δu² = uᵀGu = uᵀb,
// the potential where the current enters: the resistance.
TEST(CurrentField, PowerOfAllCellsIsTheResistance)
{
    std::vector<Film> films = HandMadeFilms();
    std::mt19937_64 rng(11);
    for (int k = 0; k < 20; ++k) films.push_back(RandomFilm(rng));
    for (std::size_t k = 0; k < films.size(); ++k) {
        const auto solved = SolveInQuadruplePrecision(films[k]);
        ASSERT_TRUE(solved);
        const CurrentField field = FieldOf(films[k], solved->potential);
        EXPECT_NEAR(static_cast<double>(field.total_power / solved->resistance - 1.0L), 0.0, 1e-12) << "film " << k;
        Extended sum = 0.0L;
        for (const CellFlow& c : field.cells) sum += c.power;
        EXPECT_NEAR(static_cast<double>(sum / field.total_power - 1.0L), 0.0, 1e-15) << "film " << k;
    }
}

enum class Direction { Right, Left, Up, Down };

struct StripCase {
    int length, height;
    Material material;
    Direction direction;
};

// The strip's cell k along the current (1..length) and t across it, with
// the component of its current along the strip and across it.
struct StripView {
    const CurrentField& field;
    Direction direction;
    int columns;  // of the unturned strip

    std::pair<Extended, Extended> at(int k, int t) const
    {
        switch (direction) {
        case Direction::Right:
            return {field.at(k, t).jx, field.at(k, t).jy};
        case Direction::Left:
            return {-field.at(columns - 1 - k, t).jx, field.at(columns - 1 - k, t).jy};
        case Direction::Up:
            return {field.at(t, k).jy, field.at(t, k).jx};
        case Direction::Down:
            return {-field.at(t, columns - 1 - k).jy, field.at(t, columns - 1 - k).jx};
        }
        return {};
    }
};

// Between full-height electrodes every cross-section of a strip carries the
// whole 1 A, in the direction from Plus to Minus. Across it the current is
// uniform and straight up to the electrodes' own resistance: they are
// 1 nOhm/sq, not ideal, the current enters them at one corner, and their
// potential varies by about 1e-9 V along their length. That disturbance dies
// away exponentially (length height/π) into the strip, so the middle of a
// strip eight heights long is uniform to 1e-12.
TEST(CurrentField, EveryCrossSectionOfAStripCarriesOneAmpere)
{
    const StripCase cases[] = {
        {6, 4, Material::Wid1, Direction::Right}, {6, 4, Material::Wid1, Direction::Left},
        {6, 4, Material::Wid2, Direction::Up},    {6, 4, Material::Wid2, Direction::Down},
        {40, 5, Material::Wid1, Direction::Right}, {24, 3, Material::Wid2, Direction::Up},
        {12, 1, Material::Wid1, Direction::Down}, {9, 9, Material::Wid2, Direction::Left},
    };
    for (const StripCase& c : cases) {
        const Film strip = Strip(c.length, c.height, c.material);
        const Film film = c.direction == Direction::Right  ? strip
                          : c.direction == Direction::Left ? testing::Mirrored(strip, true, false)
                          : c.direction == Direction::Up   ? Transposed(strip)
                                                           : Transposed(testing::Mirrored(strip, true, false));
        const auto solved = SolveInQuadruplePrecision(film);
        ASSERT_TRUE(solved);
        const CurrentField field = FieldOf(film, solved->potential);
        const StripView view{field, c.direction, strip.columns};
        const std::string label = std::to_string(c.length) + "x" + std::to_string(c.height) + " direction " +
                                  std::to_string(static_cast<int>(c.direction));
        for (int k = 1; k <= c.length; ++k) {
            Extended along = 0.0L, worst = 0.0L;  // worst: departure from 1/height, relative
            for (int t = 0; t < c.height; ++t) {
                const auto [a, b] = view.at(k, t);
                along += a;
                worst = std::max({worst, std::fabs(a * c.height - 1.0L), std::fabs(b * c.height)});
            }
            EXPECT_NEAR(static_cast<double>(along), 1.0, 1e-12) << label << " section " << k;
            EXPECT_LT(worst, 2e-8L) << label << " section " << k;
            if (c.length >= 8 * c.height && k == c.length / 2) {
                EXPECT_LT(worst, 1e-12L) << label << " middle";
            }
        }
    }
}

// The currents of the resistors that meet at a corner of the film balance
// (the electrodes' corners excepted, where 1 A enters and leaves and the
// 5e8 S of their resistors magnify the rounding of the potentials).
TEST(CurrentField, ResistorCurrentsBalanceAtEveryCornerOfTheFilm)
{
    std::mt19937_64 rng(5);
    for (int trial = 0; trial < 8; ++trial) {
        const Film film = RandomFilm(rng);
        const auto solved = SolveInQuadruplePrecision(film);
        ASSERT_TRUE(solved);
        if (!HasResistivePath(*solved)) continue;  // potentials near 1e9 V: rounding alone gives 1e-10 A
        int checked = 0;
        for (int x = 0; x <= film.columns; ++x) {
            for (int y = 0; y <= film.rows; ++y) {
                Extended out = 0.0L;
                bool electrode = false;
                // The cells around corner (x, y): it is their LL, LR, UL or UR corner.
                for (auto [i, j] : {std::pair{x, y}, {x - 1, y}, {x, y - 1}, {x - 1, y - 1}}) {
                    if (!film.inside(i, j)) continue;
                    const Material m = film.at(i, j);
                    electrode = electrode || m == Material::Plus || m == Material::Minus;
                    const ResistorCurrents r = CellResistorCurrents(film, solved->potential, i, j);
                    const bool right_of = i < x, above = j < y;  // the corner, seen from the cell
                    if (!right_of && !above) out += r.bottom + r.left;
                    if (right_of && !above) out += -r.bottom + r.right;
                    if (!right_of && above) out += r.top - r.left;
                    if (right_of && above) out += -r.top - r.right;
                }
                if (electrode) continue;
                EXPECT_NEAR(static_cast<double>(out), 0.0, 1e-15) << "trial " << trial << " corner " << x << "," << y;
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }
}

// d ln R / d ln R_m at h = 0 for R_m → R_m·(1 + h), by central differences
// extrapolated to h → 0 (Richardson): error O(h⁴).
Extended RelativeSensitivity(const Film& film, std::size_t m)
{
    const auto resistance = [&](Extended h) {
        Film changed = film;
        changed.edge_conductance[m] = film.edge_conductance[m] / (1.0L + h);
        return SolveInQuadruplePrecision(changed)->resistance;
    };
    const Extended r0 = resistance(0.0L);
    const auto central = [&](Extended h) { return (resistance(h) - resistance(-h)) / (2.0L * h * r0); };
    const Extended h = 1e-3L;
    return (4.0L * central(h / 2.0L) - central(h)) / 3.0L;
}

// Each material's share of the power is how strongly R follows its sheet
// resistance; together the shares are the whole. (Films without a resistive
// path are left out of the sensitivities: at 1e9 V even the quadruple
// precision solve keeps only about 16 digits, too few for the differences.)
TEST(CurrentField, SharesSumToOneAndAreTheSensitivitiesOfR)
{
    std::vector<Film> films = HandMadeFilms();
    std::mt19937_64 rng(3);
    for (int k = 0; k < 6; ++k) films.push_back(RandomFilm(rng));
    for (std::size_t k = 0; k < films.size(); ++k) {
        const auto solved = SolveInQuadruplePrecision(films[k]);
        const CurrentField field = FieldOf(films[k], solved->potential);
        Extended sum = 0.0L;
        for (Extended share : field.power_share) sum += share;
        EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-15) << "film " << k;
        if (!HasResistivePath(*solved)) continue;
        for (std::size_t m = 0; m < kMaterialCount; ++m)
            EXPECT_NEAR(static_cast<double>(field.power_share[m]), static_cast<double>(RelativeSensitivity(films[k], m)),
                        1e-12)
                << "film " << k << " material " << m;
    }
}

struct CircuitCase {
    bool parallel;
    int length1, length2;  // series: lengths of material 1 and 2 along the strip
    int height1, height2;  // parallel: heights of material 1 (below) and 2 (above)
    Extended sheet2;       // ohm per square of material 2
    double tcr1, tcr2;     // ppm/K
    double tolerance;      // relative
};

// Series: R_k = L_k·R_sheet,k / H, share_k = R_k / ΣR. Parallel: G_k =
// H_k / (L·R_sheet,k), share_k = G_k / ΣG. TCR = Σ share_k·TCR_k.
// The shares are taken relative to the film (share_1 / (share_1 + share_2)),
// the electrodes' own share being about 1e-9. In series this holds to
// rounding. In parallel the electrodes' potential varies along their length
// (see the strips above), so the two materials see slightly different
// voltages: the network itself departs from the parallel formula, by about
// 4e-12, 1e-9 and 3.4e-8 in the three cases here (the lower the sheet
// resistance beside the electrodes, the more their own resistance counts).
TEST(CurrentField, SeriesAndParallelStripsFollowTheCircuitFormulas)
{
    const CircuitCase cases[] = {
        {false, 3, 5, 2, 0, 10.0L, 100, -250, 1e-12},  {false, 10, 10, 1, 0, 0.1L, 0, 50, 1e-12},
        {false, 4, 4, 6, 0, 4.0L, 20, 20, 1e-12},      {false, 1, 9, 3, 0, 0.25L, -80, 300, 1e-12},
        {true, 30, 0, 1, 1, 10.0L, 100, -250, 1e-11},  {true, 8, 0, 2, 3, 1.0L, 25, 75, 3e-9},
        {true, 6, 0, 5, 5, 0.1L, 300, -30, 1e-7},
    };
    for (const CircuitCase& c : cases) {
        Film film;
        Extended r1 = 0.0L, r2 = 0.0L;  // of the two parts
        if (c.parallel) {
            film = Strip(c.length1, c.height1 + c.height2);
            Fill(film, 1, c.height1, c.length1, c.height1 + c.height2 - 1, Material::Wid2);
            r1 = static_cast<Extended>(c.length1) / c.height1;
            r2 = c.length1 * c.sheet2 / c.height2;
        } else {
            film = Strip(c.length1 + c.length2, c.height1);
            Fill(film, 1 + c.length1, 0, c.length1 + c.length2, c.height1 - 1, Material::Wid2);
            r1 = static_cast<Extended>(c.length1) / c.height1;
            r2 = c.length2 * c.sheet2 / c.height1;
        }
        film.edge_conductance[kWid2] = EdgeConductance(c.sheet2);
        const Extended expected1 = c.parallel ? r2 / (r1 + r2) : r1 / (r1 + r2);
        const double expected_tcr = static_cast<double>(expected1 * c.tcr1 + (1.0L - expected1) * c.tcr2);

        const CurrentField field = FieldOf(film, SolveInQuadruplePrecision(film)->potential);
        const Extended s1 = field.power_share[kWid1], s2 = field.power_share[kWid2];
        const std::string label = (c.parallel ? "parallel " : "series ") + std::to_string(c.length1);
        EXPECT_NEAR(static_cast<double>(s1 / (s1 + s2) / expected1 - 1.0L), 0.0, c.tolerance) << label;
        EXPECT_LT(1.0L - s1 - s2, 1e-7L) << label;  // the electrodes' and the insulator's share
        const AnalysisResult<double> tcr = LayoutTcr(field, {c.tcr1, c.tcr2});
        ASSERT_TRUE(tcr) << label;
        EXPECT_NEAR(*tcr, expected_tcr, c.tolerance * std::max(std::fabs(c.tcr1), std::fabs(c.tcr2))) << label;
    }
}

// The current crowds into the inner corner of a bend: the hottest cell is
// one of those around it (the two beside it in either arm tie by symmetry).
TEST(CurrentField, HotSpotOfAnLBendIsAtItsInnerCorner)
{
    struct Bend {
        int w, a, b;
    };
    for (const Bend& bend : {Bend{1, 6, 6}, Bend{3, 10, 8}, Bend{2, 8, 12}, Bend{5, 20, 20}}) {
        for (bool flip_x : {false, true}) {
            for (bool flip_y : {false, true}) {
                const Film film = testing::Mirrored(LBend(bend.w, bend.a, bend.b), flip_x, flip_y);
                const int x = flip_x ? film.columns - (bend.a - bend.w + 1) : bend.a - bend.w + 1;
                const int y = flip_y ? film.rows - bend.w : bend.w;
                const auto solved = SolveExactly(film);
                ASSERT_TRUE(solved);
                const CurrentField field = FieldOf(film, solved->potential);
                const std::string label = "width " + std::to_string(bend.w) + (flip_x ? " flipped x" : "") +
                                          (flip_y ? " flipped y" : "");
                for (const auto& spot : {field.peak_current, field.peak_power}) {
                    ASSERT_TRUE(spot) << label;
                    EXPECT_TRUE(spot->column == x || spot->column == x - 1) << label << " column " << spot->column;
                    EXPECT_TRUE(spot->row == y || spot->row == y - 1) << label << " row " << spot->row;
                    EXPECT_GT(spot->ratio_to_mean, 1.05L) << label;
                }
                const CellFlow& hot = field.at(field.peak_current->column, field.peak_current->row);
                EXPECT_EQ(hot.j, field.peak_current->value);
                EXPECT_EQ(field.peak_current->ratio_to_mean, hot.j / field.mean_carrying_j);
            }
        }
    }
}

// Two materials in series carry the same |J|, but material 2 (5 ohm per
// square) dissipates five times the power of material 1: the hot spot is
// there, while the largest |J| ties and goes to the first cell (material 1).
// Dead film cut off from the electrodes does not count towards the means.
TEST(CurrentField, HotSpotIsTheCellOfLargestPowerDensity)
{
    Film film = Strip(8, 4);
    Fill(film, 5, 0, 8, 3, Material::Wid2);
    film.edge_conductance[kWid2] = EdgeConductance(5.0L);
    const auto solved = SolveExactly(film);
    ASSERT_TRUE(solved);
    const CurrentField field = FieldOf(film, solved->potential);
    ASSERT_TRUE(field.peak_power && field.peak_current);
    EXPECT_EQ(film.at(field.peak_power->column, field.peak_power->row), Material::Wid2);
    EXPECT_EQ(film.at(field.peak_current->column, field.peak_current->row), Material::Wid1);
    // Power per cell: 1/16 W in material 1, 5/16 in material 2 (at 1 A);
    // the mean over the 32 carrying cells is (16 + 16·5)/16/32 = 0.1875.
    EXPECT_NEAR(static_cast<double>(field.peak_power->value), 5.0 / 16.0, 1e-8);
    EXPECT_NEAR(static_cast<double>(field.peak_power->ratio_to_mean), (5.0 / 16.0) / 0.1875, 1e-8);

    // The same with an island of dead film: the means do not move (beyond
    // the exact calculation's scale error of about 1e-8).
    Film island(10, 7);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 4; ++j) island.at(i, j) = film.at(i, j);
    island.edge_conductance = film.edge_conductance;
    Fill(island, 2, 5, 7, 6, Material::Wid1);
    const auto solved_island = SolveExactly(island);
    ASSERT_TRUE(solved_island);
    const CurrentField with_island = FieldOf(island, solved_island->potential);
    EXPECT_EQ(with_island.carrying_cells, 32);
    EXPECT_NEAR(static_cast<double>(with_island.mean_carrying_power / field.mean_carrying_power), 1.0, 1e-7);
}

// The exact calculation loses a little of the 1 A at its electrode nodes,
// whose 5e8 S resistors swamp the 64-bit significand: its potentials are the
// network's true ones scaled by 1 + δ with |δ| up to about 1e-9 on small grids
// and 2e-8 on a full one, and its R (the potential where the current enters)
// carries the same δ. So on its potentials the power is R·(1 + δ), not R;
// what does not depend on the scale (shares, TCR, hot spots and their
// ratios) agrees with the accurate potentials to rounding.
TEST(CurrentField, OnTheExactCalculationsPotentialsOnlyTheScaleIsOff)
{
    std::mt19937_64 rng(17);
    int compared = 0;
    for (int trial = 0; trial < 30; ++trial) {
        const Film film = RandomFilm(rng);
        const auto exact = SolveExactly(film);
        if (!exact) continue;  // refused: no conducting path, split electrodes
        const auto accurate = SolveInQuadruplePrecision(film);
        ASSERT_TRUE(accurate);
        const CurrentField a = FieldOf(film, exact->potential), b = FieldOf(film, accurate->potential);
        if (b.power_share[kWid1] + b.power_share[kWid2] < 0.5L) continue;  // no resistive path
        const Extended delta = exact->r_total / accurate->resistance - 1.0L;
        EXPECT_LT(std::fabs(delta), 1e-8L) << "trial " << trial;
        EXPECT_NEAR(static_cast<double>(a.total_power / exact->r_total - 1.0L), static_cast<double>(delta), 1e-14)
            << "trial " << trial;
        for (std::size_t m = 0; m < kMaterialCount; ++m)
            EXPECT_NEAR(static_cast<double>(a.power_share[m]), static_cast<double>(b.power_share[m]), 1e-15);
        // Cells of equal flow (a row of cells in series) may swap places.
        ASSERT_TRUE(a.peak_current && b.peak_current && a.peak_power && b.peak_power);
        EXPECT_NEAR(static_cast<double>(b.at(a.peak_current->column, a.peak_current->row).j / b.peak_current->value), 1.0,
                    1e-14);
        EXPECT_NEAR(static_cast<double>(b.at(a.peak_power->column, a.peak_power->row).power / b.peak_power->value), 1.0,
                    1e-14);
        EXPECT_NEAR(static_cast<double>(a.peak_current->ratio_to_mean / b.peak_current->ratio_to_mean), 1.0, 1e-14);
        EXPECT_NEAR(static_cast<double>(a.peak_power->ratio_to_mean / b.peak_power->ratio_to_mean), 1.0, 1e-14);
        ++compared;
    }
    EXPECT_GT(compared, 15);
}

TEST(CurrentField, RefusesInputThatDoesNotFit)
{
    const Film strip = Strip(4, 2);
    const std::vector<Extended> potential = SolveInQuadruplePrecision(strip)->potential;
    const auto with = [](std::vector<Extended> u, std::size_t k, Extended v) {
        u[k] = v;
        return u;
    };
    std::vector<Extended> longer = potential;
    longer.push_back(0.0L);
    Film no_rows = strip;
    no_rows.rows = 0;
    no_rows.cells.clear();
    Film short_cells = strip;
    short_cells.cells.pop_back();
    Film negative = strip;
    negative.edge_conductance[kWid1] = -0.5L;
    Film infinite = strip;
    infinite.edge_conductance[0] = INFINITY;
    Film bad_material = strip;
    bad_material.cells[3] = static_cast<Material>(kMaterialCount);
    struct Case {
        const char* what;
        const Film& film;
        std::vector<Extended> potential;
        AnalysisProblem expected;
    };
    const Case cases[] = {
        {"no rows", no_rows, {}, AnalysisProblem::Arrangement},
        {"cells missing", short_cells, potential, AnalysisProblem::Arrangement},
        {"negative conductance", negative, potential, AnalysisProblem::Arrangement},
        {"infinite conductance", infinite, potential, AnalysisProblem::Arrangement},
        {"unknown material", bad_material, potential, AnalysisProblem::Arrangement},
        {"one potential short", strip, std::vector<Extended>(potential.begin(), potential.end() - 1),
         AnalysisProblem::Potentials},
        {"one potential more", strip, longer, AnalysisProblem::Potentials},
        {"NaN", strip, with(potential, 5, NAN), AnalysisProblem::Potentials},
        {"infinite potential", strip, with(potential, 2, -INFINITY), AnalysisProblem::Potentials},
        {"all equal", strip, std::vector<Extended>(potential.size(), 3.0L), AnalysisProblem::NoCurrent},
    };
    for (const Case& c : cases) {
        const AnalysisResult<CurrentField> result = ComputeCurrentField(c.film, c.potential);
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.problem(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace karvento

namespace karvento {
namespace {

// Film on a path between the two electrodes carries current; a blob of
// film joined to the positive electrode alone (beside it, and joined to
// the path only through the electrode) carries none, and neither does a
// blob on a lettered terminal that nothing else joins.
TEST(CurrentField, FilmHangingOnOneConductorCarriesNoCurrent)
{
    const Film film = testing::Picture({
        "11.......",
        "11+1111-.",
        "..+......",
    });
    const std::vector<bool> carrying = CarryingCells(film);
    const auto at = [&](int i, int j) { return carrying[static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j)]; };
    for (int i = 3; i <= 6; ++i) EXPECT_TRUE(at(i, 1)) << i;
    for (int i = 0; i <= 1; ++i)
        for (int j = 1; j <= 2; ++j) EXPECT_FALSE(at(i, j)) << i << "," << j;
    const auto exact = testing::SolveExactly(film);
    ASSERT_TRUE(exact.has_value());
    EXPECT_EQ(FieldOf(film, exact->potential).carrying_cells, 4);
}

}  // namespace
}  // namespace karvento
