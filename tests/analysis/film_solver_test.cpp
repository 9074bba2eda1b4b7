// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/film_solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "exact_solution.hpp"
#include "film_pictures.hpp"
#include "films.hpp"

namespace karvento {
namespace {

using testing::Picture;

struct StatusCase {
    const char* name;
    std::vector<std::string> picture;
    FilmStatus expected;
};

TEST(FilmSolver, RefusesWhatHasNoResistance)
{
    const StatusCase cases[] = {
        {"no electrodes", {"111", "111"}, FilmStatus::NoPositiveElectrode},
        {"only minus", {"11-", "111"}, FilmStatus::NoPositiveElectrode},
        {"only plus", {"+11", "111"}, FilmStatus::NoNegativeElectrode},
        {"touch at an edge", {"+-1", "111"}, FilmStatus::ElectrodesTouch},
        {"touch at a corner", {"+11", "1-1"}, FilmStatus::ElectrodesTouch},
        {"touch at the other corner", {"1+1", "-11"}, FilmStatus::ElectrodesTouch},
        {"insulator gap", {"+1.1-", "+1.1-"}, FilmStatus::NoConductingPath},
        {"film only beside the electrodes", {"+..-", "1..1"}, FilmStatus::NoConductingPath},
        {"one insulator cell between", {"+.-"}, FilmStatus::NoConductingPath},
        {"film joins them", {"+1-"}, FilmStatus::Ok},
    };
    for (const StatusCase& c : cases) {
        FilmSolver solver;
        EXPECT_EQ(solver.compute(Picture(c.picture)), c.expected) << c.name;
        EXPECT_EQ(solver.info(), c.expected) << c.name;
        const FilmSolution solution = solver.solve();
        EXPECT_EQ(solution.status, c.expected) << c.name;
        EXPECT_EQ(std::isnan(solution.resistance), c.expected != FilmStatus::Ok) << c.name;
        EXPECT_EQ(solution.potential.empty(), c.expected != FilmStatus::Ok) << c.name;
    }
    const FilmSolver fresh;
    EXPECT_EQ(fresh.info(), FilmStatus::NotComputed);
    EXPECT_TRUE(std::isnan(fresh.resistance()));
    EXPECT_STREQ(FilmStatusTextGerman(FilmStatus::NoConductingPath), "keine leitende Verbindung zwischen den Elektroden");
    EXPECT_STREQ(FilmStatusText(FilmStatus::NoConductingPath), "no conducting path between the electrodes");
}

// An L × H strip between full-height electrodes: R = R_sheet · L / H, and the
// potential falls linearly from R at the positive electrode to 0.
TEST(FilmSolver, StripIsLengthOverHeightWithLinearPotential)
{
    struct Strip {
        int length, height;
        Material material;
        double sheet;
    };
    for (const Strip& s : {Strip{1, 1, Material::Wid1, 1.0}, Strip{7, 3, Material::Wid1, 1.0}, Strip{3, 7, Material::Wid2, 0.25},
                           Strip{40, 5, Material::Wid2, 10.0}}) {
        Film film(s.length + 4, s.height + 2);
        testing::SetSheet2(film, s.sheet);
        for (int j = 1; j <= s.height; ++j) {
            film.at(1, j) = Material::Plus;
            for (int i = 2; i < 2 + s.length; ++i) film.at(i, j) = s.material;
            film.at(2 + s.length, j) = Material::Minus;
        }
        const FilmSolution solution = SolveFilm(film);
        ASSERT_EQ(solution.status, FilmStatus::Ok);
        const double expected = s.sheet * s.length / s.height;
        EXPECT_NEAR(solution.resistance / expected, 1.0, 1e-12) << s.length << "x" << s.height;
        for (int x = 2; x <= 2 + s.length; ++x) {
            for (int y = 1; y <= s.height + 1; ++y) {
                const double v = solution.potential[static_cast<std::size_t>(film.corner(x, y))];
                EXPECT_NEAR(v, expected * (2 + s.length - x) / s.length, 1e-12 * expected) << x << "," << y;
            }
        }
        EXPECT_TRUE(std::isnan(solution.potential[static_cast<std::size_t>(film.corner(0, 0))]));
    }
}

// Every corner of every Plus cell is one node: two pads feed two strips in
// parallel (the exact model would leave the second pad floating).
TEST(FilmSolver, ElectrodeCellsAreOneIdealNode)
{
    const FilmSolution parallel = SolveFilm(Picture({"+111-", "....-", "+111-"}));
    ASSERT_EQ(parallel.status, FilmStatus::Ok);
    EXPECT_NEAR(parallel.resistance, 1.5, 1e-12);
}

// Film cut off from the electrodes carries no current: it changes nothing
// and its corners have no potential; a stub on an electrode carries none
// either and sits at the electrode's potential.
TEST(FilmSolver, DetachedFilmIsLeftOut)
{
    const Film with_island = Picture({"..22.", ".....", "+111-"});
    const Film without = Picture({".....", ".....", "+111-"});
    const FilmSolution a = SolveFilm(with_island), b = SolveFilm(without);
    ASSERT_EQ(a.status, FilmStatus::Ok);
    EXPECT_EQ(a.resistance, b.resistance);
    EXPECT_TRUE(std::isnan(a.potential[static_cast<std::size_t>(with_island.corner(3, 3))]));

    const Film stub = Picture({"1....", "+111-"});
    const FilmSolution c = SolveFilm(stub);
    ASSERT_EQ(c.status, FilmStatus::Ok);
    EXPECT_NEAR(c.resistance, 3.0, 1e-12);
    EXPECT_NEAR(c.potential[static_cast<std::size_t>(stub.corner(1, 2))], 3.0, 1e-12);
}

// A film with one Plus rectangle and one Minus rectangle that do not touch,
// both materials, and insulator holes.
Film RandomFilm(std::mt19937& random, int columns, int rows, double holes)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> row(0, rows - 1);
    Film film(columns, rows);
    testing::SetSheet2(film, kSheetResistances[std::uniform_int_distribution<int>(0, kSheetResistanceCount - 1)(random)]);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            film.at(i, j) = unit(random) < holes ? Material::Iso : unit(random) < 0.5 ? Material::Wid1 : Material::Wid2;
    const auto pad = [&](int i0, int i1, Material m) {
        const int a = row(random), b = row(random);
        for (int i = i0; i <= i1; ++i)
            for (int j = std::min(a, b); j <= std::max(a, b); ++j) film.at(i, j) = m;
    };
    pad(0, std::uniform_int_distribution<int>(0, 2)(random), Material::Plus);
    pad(columns - 1 - std::uniform_int_distribution<int>(0, 2)(random), columns - 1, Material::Minus);
    return film;
}

// With a conducting path the physical network and the exact network of the
// same cells agree to 1e-7: the exact one's electrodes and insulator are
// almost ideal. Its insulator leaks in proportion to its conductance; where
// holes make the path long and winding that shifts R by up to 2e-7, so those
// films are compared with a tenth of the leak. Without a conducting path the
// exact calculation refuses too.
TEST(FilmSolver, AgreesWithTheExactCalculation)
{
    std::mt19937 random(20261216);
    int conducting = 0, severed = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const bool winding = trial % 3 == 0;
        const Film film = RandomFilm(random, 9 + trial % 11, 5 + trial % 7, winding ? 0.45 : 0.2);
        const FilmSolution solution = SolveFilm(film);
        Film leaking = film;
        if (winding) leaking.edge_conductance[material_code(Material::Iso)] /= 10;
        const auto exact = testing::SolveExactly(leaking);
        if (solution.status == FilmStatus::Ok) {
            ++conducting;
            ASSERT_TRUE(exact.has_value()) << "trial " << trial;
            EXPECT_NEAR(solution.resistance / static_cast<double>(exact->r_total), 1.0, 1e-7) << "trial " << trial;
        } else {
            ++severed;
            EXPECT_EQ(solution.status, FilmStatus::NoConductingPath) << "trial " << trial;
            EXPECT_FALSE(exact.has_value()) << "trial " << trial;
        }
    }
    EXPECT_GE(conducting, 40);
    EXPECT_GE(severed, 3);
}

// Cutting cell after cell by updating the factorisation gives what a fresh
// solve of the cut film gives, also across cuts that cut off film (a new
// factorisation) and up to the cut that severs it.
TEST(FilmSolver, CutsEqualAFreshSolve)
{
    std::mt19937 random(7);
    int updates = 0, refactorisations = 0, severed = 0;
    for (int trial = 0; trial < 8; ++trial) {
        const Film film = RandomFilm(random, 16, 10, 0.1);
        FilmSolver solver;
        if (solver.compute(film) != FilmStatus::Ok) continue;
        Film cut = film;
        std::uniform_int_distribution<int> column(0, film.columns - 1), row(0, film.rows - 1);
        for (int k = 0; k < 160 && solver.info() == FilmStatus::Ok; ++k) {
            const int i = column(random), j = row(random);
            if (!IsResistive(cut.at(i, j))) continue;
            cut.at(i, j) = Material::Iso;
            const FilmStatus status = solver.cut(i, j);
            const FilmSolution fresh = SolveFilm(cut);
            ASSERT_EQ(status, fresh.status) << "trial " << trial << " cut " << k;
            ASSERT_EQ(solver.film(), cut);
            if (status != FilmStatus::Ok) {
                ++severed;
                break;
            }
            EXPECT_NEAR(solver.resistance() / fresh.resistance, 1.0, 1e-12) << "trial " << trial << " cut " << k;
            const FilmSolution updated = solver.solve();
            for (std::size_t c = 0; c < fresh.potential.size(); ++c) {
                if (std::isnan(fresh.potential[c])) EXPECT_TRUE(std::isnan(updated.potential[c]));
                else EXPECT_NEAR(updated.potential[c], fresh.potential[c], 1e-12 * fresh.resistance);
            }
        }
        updates += solver.figures().updates;
        refactorisations += solver.figures().refactorisations;
    }
    EXPECT_GT(updates, 50);
    EXPECT_GT(refactorisations, 0);
    EXPECT_GT(severed, 0);
}

// A block of cells cut as one step (a kerf on a refined film) leaves the
// corners inside it without film: they are pinned, not numbered anew, so
// the factor is downdated, and R and the potentials are those of a fresh
// solve; a block that cuts film off starts over.
TEST(FilmSolver, BlocksCutAtOnceEqualAFreshSolve)
{
    Film film(24, 12, Material::Wid1);
    for (int j = 0; j < film.rows; ++j) {
        film.at(0, j) = Material::Plus;
        film.at(film.columns - 1, j) = Material::Minus;
    }
    FilmSolver solver;
    ASSERT_EQ(solver.compute(film), FilmStatus::Ok);
    Film cut = film;
    for (int step = 0; step < 4; ++step) {  // a kerf 4 cells wide, 2 cells deeper per step
        std::vector<CutCell> block;
        for (int i = 10; i < 14; ++i)
            for (int j = 2 * step; j < 2 * step + 2; ++j) {
                block.push_back({i, j});
                cut.at(i, j) = Material::Iso;
            }
        ASSERT_EQ(solver.cut(block), FilmStatus::Ok) << step;
        const FilmSolution fresh = SolveFilm(cut);
        EXPECT_NEAR(solver.resistance() / fresh.resistance, 1.0, 1e-12) << step;
        const FilmSolution updated = solver.solve();
        for (std::size_t c = 0; c < fresh.potential.size(); ++c) {
            if (std::isnan(fresh.potential[c])) EXPECT_TRUE(std::isnan(updated.potential[c])) << c;
            else EXPECT_NEAR(updated.potential[c], fresh.potential[c], 1e-12 * fresh.resistance) << c;
        }
    }
    EXPECT_EQ(solver.figures().updates, 4);
    EXPECT_EQ(solver.figures().refactorisations, 0);

    // A ring that parts an island of 2 x 2 cells from the rest: numbered anew.
    std::vector<CutCell> wall;
    for (int i = 3; i <= 6; ++i)
        for (int j = 3; j <= 6; ++j)
            if (i == 3 || i == 6 || j == 3 || j == 6) wall.push_back({i, j});
    for (const CutCell& c : wall) cut.at(c.x, c.y) = Material::Iso;
    ASSERT_EQ(solver.cut(wall), FilmStatus::Ok);
    EXPECT_EQ(solver.figures().refactorisations, 1);
    EXPECT_NEAR(solver.resistance() / SolveFilm(cut).resistance, 1.0, 1e-12);
}

TEST(FilmSolver, CuttingWhatIsNotFilmChangesNothing)
{
    const Film film = Picture({"+111-", ".....", "+111-"});
    FilmSolver solver;
    ASSERT_EQ(solver.compute(film), FilmStatus::Ok);
    const double r = solver.resistance();
    EXPECT_EQ(solver.cut(0, 0), FilmStatus::Ok);   // electrode
    EXPECT_EQ(solver.cut(2, 1), FilmStatus::Ok);   // insulator
    EXPECT_EQ(solver.cut(9, 9), FilmStatus::Ok);   // outside the grid
    EXPECT_EQ(solver.resistance(), r);
    EXPECT_EQ(solver.film(), film);
}

}  // namespace
}  // namespace karvento

namespace karvento {
namespace {

// Per-cell sheet factors on a straight strip: the columns are in series,
// R = Σ_columns R_sheet·f_column / height; and the potentials for 1 A
// injected at a corner of the positive electrode are those of solve().
TEST(FilmSolver, SheetFactorsPerCellAndInjectedCurrents)
{
    const Film film = testing::Strip(6, 3);
    FilmSolver solver;
    ASSERT_EQ(solver.compute(film), FilmStatus::Ok);
    std::vector<double> factor(film.cells.size(), 1.0);
    double expected = 0;
    for (int i = 1; i <= 6; ++i) {
        const double f = 0.5 + i;
        for (int j = 0; j < 3; ++j) factor[static_cast<std::size_t>(i * 3 + j)] = f;
        expected += f / 3.0;
    }
    ASSERT_EQ(solver.set_sheet_factors(std::vector<double>(film.cells.size(), 2.0)), FilmStatus::Ok);
    EXPECT_NEAR(solver.resistance(), 4.0, 1e-12);
    ASSERT_EQ(solver.set_sheet_factors(factor), FilmStatus::Ok);
    EXPECT_NEAR(solver.resistance() / expected, 1.0, 1e-12);

    std::vector<double> injected(static_cast<std::size_t>(film.corner_count()), 0.0);
    injected[static_cast<std::size_t>(film.corner(0, 1))] = 0.25;  // two corners of the one electrode node
    injected[static_cast<std::size_t>(film.corner(1, 2))] = 0.75;
    injected[static_cast<std::size_t>(film.corner(8, 0))] = 5.0;   // into the reference: goes nowhere
    const std::vector<double> v = solver.potentials_for(injected);
    const FilmSolution s = solver.solve();
    ASSERT_EQ(v.size(), s.potential.size());
    for (std::size_t c = 0; c < v.size(); ++c) EXPECT_NEAR(v[c], s.potential[c], 1e-12 * expected) << c;

    ASSERT_EQ(solver.set_sheet_factors({}), FilmStatus::Ok);
    EXPECT_NEAR(solver.resistance(), 2.0, 1e-12);
}

}  // namespace
}  // namespace karvento
