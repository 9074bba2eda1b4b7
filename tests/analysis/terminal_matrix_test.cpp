// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/terminal_matrix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "films.hpp"

namespace karvento {
namespace {

// A film from rows of file characters, the top row first.
Film FilmFrom(const std::vector<std::string>& rows)
{
    Film film(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int j = 0; j < film.rows; ++j)
        for (int i = 0; i < film.columns; ++i)
            film.at(i, j) = MaterialOfCharacter(rows[static_cast<std::size_t>(film.rows - 1 - j)][static_cast<std::size_t>(i)]).value();
    return film;
}

TerminalMatrix MatrixOf(const Film& film)
{
    MatrixOutcome outcome = ComputeTerminalMatrix(film, FilmTerminals(film));
    if (const auto* refusal = std::get_if<TerminalRefusal>(&outcome)) {
        ADD_FAILURE() << refusal->Text(Language::English);
        return {};
    }
    return std::get<TerminalMatrix>(outcome);
}

// The reduced network by brute force: the full Laplacian of the physical
// network (every corner a node, each conductor's corners merged into one),
// the free nodes eliminated one by one in extended precision. Independent
// of the solver, the numbering and the transfer matrix.
std::vector<long double> SchurComplement(const Film& film, const Terminals& t)
{
    const int corners = film.corner_count();
    const int n = t.conductors.count;
    // Node of each corner: the conductors first (0 … n − 1), then the corners.
    std::vector<int> node(static_cast<std::size_t>(corners));
    for (int c = 0; c < corners; ++c) node[static_cast<std::size_t>(c)] = n + c;
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) {
            const int k = t.conductors.of_cell[static_cast<std::size_t>(i * film.rows + j)];
            if (k < 0) continue;
            for (int c : {film.corner(i, j), film.corner(i + 1, j), film.corner(i, j + 1), film.corner(i + 1, j + 1)})
                node[static_cast<std::size_t>(c)] = k;
        }
    const int size = n + corners;
    std::vector<long double> a(static_cast<std::size_t>(size * size), 0.0L);
    const auto at = [&](int r, int c) -> long double& { return a[static_cast<std::size_t>(r * size + c)]; };
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) {
            if (!IsResistive(film.at(i, j))) continue;
            const long double g = film.edge_conductance[static_cast<std::size_t>(material_code(film.at(i, j)))];
            const int ll = film.corner(i, j), ul = film.corner(i, j + 1);
            for (const auto& [p, q] : {std::pair{ll, ll + 1}, {ll + 1, ul + 1}, {ul + 1, ul}, {ll, ul}}) {
                const int x = node[static_cast<std::size_t>(p)], y = node[static_cast<std::size_t>(q)];
                if (x == y) continue;
                at(x, x) += g;
                at(y, y) += g;
                at(x, y) -= g;
                at(y, x) -= g;
            }
        }
    for (int k = size - 1; k >= n; --k) {
        const long double pivot = at(k, k);
        if (pivot == 0.0L) continue;  // a corner without film
        for (int r = 0; r < k; ++r) {
            const long double f = at(r, k) / pivot;
            if (f == 0.0L) continue;
            for (int c = 0; c < k; ++c) at(r, c) -= f * at(k, c);
        }
    }
    std::vector<long double> g(static_cast<std::size_t>(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) g[static_cast<std::size_t>(r * n + c)] = at(r, c);
    return g;
}

// Layouts with several terminals: a resistor network with taps, a bridge,
// terminals on the edges of an irregular film, a terminal without + or -.
const std::vector<std::vector<std::string>> kLayouts = {
    {"+111A111-"},
    {"..A...",
     "+1111-",
     "111111",
     "...B.."},
    {"...C......",
     "+1111111..",
     "11.2221111",
     "1..2.2...-",
     "1112221B11",
     "...A......"},
    {"A1111.",
     "1.2..1",
     "111211",
     "..B...",
     "C1111D"},
    {"+1111111111111-",
     "111111111111111",
     "A1111112111111B",
     "111111111111111",
     "E111111F111111H"},
};

// Every conductance matrix is symmetric with zero row sums (to 1e-12 of its
// largest entry), its couplings are never positive, and it is the reduced
// network that brute force finds.
TEST(TerminalMatrix, SymmetricZeroRowSumsAndTheReducedNetwork)
{
    for (const auto& rows : kLayouts) {
        const Film film = FilmFrom(rows);
        const Terminals t = FilmTerminals(film);
        const TerminalMatrix m = MatrixOf(film);
        const int n = m.size();
        ASSERT_EQ(n, t.conductors.count) << rows[0];
        double largest = 0;
        for (double g : m.conductance) largest = std::max(largest, std::abs(g));
        const std::vector<long double> oracle = SchurComplement(film, t);
        for (int a = 0; a < n; ++a) {
            double row_sum = 0;
            for (int b = 0; b < n; ++b) {
                row_sum += m.G(a, b);
                EXPECT_NEAR(m.G(a, b), m.G(b, a), 1e-12 * largest) << rows[0] << " " << a << "," << b;
                if (a != b) {
                    EXPECT_LE(m.G(a, b), 1e-15 * largest) << rows[0];
                }
                EXPECT_NEAR(m.G(a, b), static_cast<double>(oracle[static_cast<std::size_t>(a * n + b)]), 1e-12 * largest)
                    << rows[0] << " " << a << "," << b;
            }
            EXPECT_NEAR(row_sum, 0.0, 1e-12 * largest) << rows[0];
        }
    }
}

// R_ij with the others floating is a metric: positive, symmetric, and it
// obeys the triangle inequality.
TEST(TerminalMatrix, PairwiseResistancesObeyTheTriangleInequality)
{
    for (const auto& rows : kLayouts) {
        const TerminalMatrix m = MatrixOf(FilmFrom(rows));
        const int n = m.size();
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                if (a == b) continue;
                EXPECT_GT(m.Resistance(a, b), 0.0);
                EXPECT_NEAR(m.Resistance(a, b), m.Resistance(b, a), 1e-12 * m.Resistance(a, b));
                for (int c = 0; c < n; ++c)
                    EXPECT_LE(m.Resistance(a, b), m.Resistance(a, c) + m.Resistance(c, b) + 1e-12 * m.Resistance(a, b))
                        << rows[0] << " " << a << b << c;
            }
    }
}

// A strip with a tap across its whole width divides in the ratio of the
// lengths on either side; the two-terminal values are those lengths in
// squares.
TEST(TerminalMatrix, TappedStripDividesByTheLengths)
{
    const int height = 3;
    for (int tap : {2, 5, 10, 11, 17}) {
        Film film = testing::Strip(20, height);
        testing::Fill(film, tap, 0, tap, height - 1, Material::TerminalA);
        const TerminalMatrix m = MatrixOf(film);
        const int plus = m.Find("+"), minus = m.Find("-"), a = m.Find("A");
        const double left = (tap - 1) / static_cast<double>(height), right = (20 - tap) / static_cast<double>(height);
        EXPECT_NEAR(m.Resistance(plus, a), left, 1e-12) << tap;
        EXPECT_NEAR(m.Resistance(a, minus), right, 1e-12) << tap;
        EXPECT_NEAR(m.Resistance(plus, minus), left + right, 1e-12) << tap;
        EXPECT_NEAR(m.FourPoint(plus, minus, a, minus) / m.Resistance(plus, minus), right / (left + right), 1e-12) << tap;
        // Into + and out of A, nothing flows beyond A: - sits at A's potential.
        EXPECT_NEAR(m.FourPoint(plus, a, a, minus), 0.0, 1e-12) << tap;
    }
    // A small tap on the edge, in the middle: half the voltage by symmetry.
    Film film = testing::Strip(21, 4);
    film = [&] {
        Film wider(film.columns, 5, Material::Iso);
        wider.edge_conductance = film.edge_conductance;
        for (int i = 0; i < film.columns; ++i)
            for (int j = 0; j < 4; ++j) wider.at(i, j) = film.at(i, j);
        wider.at(11, 4) = Material::TerminalB;
        return wider;
    }();
    const TerminalMatrix m = MatrixOf(film);
    EXPECT_NEAR(m.FourPoint(m.Find("+"), m.Find("-"), m.Find("B"), m.Find("-")) / m.Resistance(m.Find("+"), m.Find("-")), 0.5, 1e-12);
}

// A film of side `side` with terminals A, B, C, D in its corner cells,
// counter-clockwise from the lower left.
Film SquareWithCornerContacts(int side)
{
    Film film(side, side, Material::Wid1);
    film.at(0, 0) = Material::TerminalA;
    film.at(side - 1, 0) = Material::TerminalB;
    film.at(side - 1, side - 1) = Material::TerminalC;
    film.at(0, side - 1) = Material::TerminalD;
    return film;
}

// Van der Pauw: a square with contacts at its corners gives
// R_AB,CD = R_s·ln 2 / π, on the grid and for the drawn shape.
TEST(TerminalMatrix, VanDerPauwSquare)
{
    const double expected = std::numbers::ln2 / std::numbers::pi;  // R_s = 1
    // R_AB,DC: current into A and out of B, V_D − V_C (D nearer to A).
    const TerminalMatrix m = MatrixOf(SquareWithCornerContacts(40));
    EXPECT_NEAR(m.FourPoint(0, 1, 3, 2) / expected, 1.0, 0.01);
    // Both configurations of the square are alike.
    EXPECT_NEAR(m.FourPoint(1, 2, 0, 3), m.FourPoint(0, 1, 3, 2), 1e-12);

    const Film small = SquareWithCornerContacts(12);
    RefinementOptions options;
    options.tolerance = 1e-4;
    options.max_k = 16;
    const ContinuumOutcome outcome = RefineTerminalMatrix(small, FilmTerminals(small), {{0, 1, 3, 2}}, options);
    const auto& c = std::get<MatrixContinuum>(outcome);
    EXPECT_NEAR(c.four_point[0].r / expected, 1.0, 0.01);
}

// Van der Pauw's relation for small contacts on the edge of any simply
// connected film: exp(−π R_AB,CD / R_s) + exp(−π R_BC,DA / R_s) = 1, within
// the error of the extrapolation (and the contacts' size).
TEST(TerminalMatrix, VanDerPauwRelationOnAnIrregularFilm)
{
    // An L-shaped film with contacts in four of its convex corners.
    Film film(16, 12, Material::Iso);
    testing::Fill(film, 0, 0, 15, 5, Material::Wid1);
    testing::Fill(film, 0, 6, 6, 11, Material::Wid1);
    film.at(0, 0) = Material::TerminalA;
    film.at(15, 0) = Material::TerminalB;
    film.at(15, 5) = Material::TerminalC;
    film.at(0, 11) = Material::TerminalD;
    RefinementOptions options;
    options.tolerance = 1e-4;
    options.max_k = 16;
    // R_AB,DC and R_BC,AD: each voltage on the pair nearer the current's entry first.
    const ContinuumOutcome outcome = RefineTerminalMatrix(film, FilmTerminals(film), {{0, 1, 3, 2}, {1, 2, 0, 3}}, options);
    const auto& c = std::get<MatrixContinuum>(outcome);
    const double r1 = c.four_point[0].r, r2 = c.four_point[1].r;
    const double f = std::exp(-std::numbers::pi * r1) + std::exp(-std::numbers::pi * r2);
    const double error = std::numbers::pi * (std::exp(-std::numbers::pi * r1) * c.four_point[0].error +
                                             std::exp(-std::numbers::pi * r2) * c.four_point[1].error);
    EXPECT_TRUE(std::isfinite(error));
    EXPECT_NEAR(f, 1.0, std::max(error, 2e-3)) << "R_AB,CD " << r1 << " R_BC,DA " << r2 << " error " << error;
    // The grid alone is further off than the extrapolation says.
    const TerminalMatrix& grid = c.grid;
    const double f_grid = std::exp(-std::numbers::pi * grid.FourPoint(0, 1, 3, 2)) + std::exp(-std::numbers::pi * grid.FourPoint(1, 2, 0, 3));
    EXPECT_GT(std::abs(f_grid - 1.0), std::abs(f - 1.0));
}

TEST(TerminalMatrix, RefusalsNameTheTerminals)
{
    const struct {
        std::vector<std::string> rows;
        const char* english;
    } cases[] = {
        {{"+111"}, "the arrangement has fewer than two terminals (+, - or A to H)"},
        {{"+11A-", "A...."}, "terminal A consists of several separate regions"},
        {{"+1AB1-"}, "terminals A and B touch each other (short circuit)"},
        {{"+11-..", "1..1..", ".....C"}, "terminal C has no conducting connection to terminal -"},
        {{"+1.1-"}, "terminal + has no conducting connection to terminal -"},
    };
    for (const auto& c : cases) {
        const Film film = FilmFrom(c.rows);
        MatrixOutcome outcome = ComputeTerminalMatrix(film, FilmTerminals(film));
        ASSERT_TRUE(std::holds_alternative<TerminalRefusal>(outcome)) << c.rows[0];
        EXPECT_EQ(std::get<TerminalRefusal>(outcome).Text(Language::English), c.english);
    }
}

// The drawn shape has no value where a current between two terminals passes
// a corner point: the matrix of the drawn shape refuses and names the pair
// and the cells (the grid's matrix still has its value). A path through a
// third terminal counts, and film joined by sides does not refuse.
TEST(TerminalMatrix, ContinuumRefusesACurrentThroughACornerPoint)
{
    const std::string why = ", which touch only at a corner: in the drawn shape a corner point conducts nothing, so "
                            "the shape has no value here (join the cells by a side, or part them)";
    const struct {
        std::vector<std::string> rows;
        std::string english;  // empty: a value
    } cases[] = {
        {{"A1..", "..1B"}, "the current between terminals A and B passes between cells (1, 1) and (2, 0)" + why},
        {{"+1C..", "...1-"}, "the current between terminals + and - passes between cells (2, 1) and (3, 0)" + why},
        {{"+1C1-"}, ""},
    };
    RefinementOptions options;
    options.max_k = 2;
    for (const auto& c : cases) {
        const Film film = FilmFrom(c.rows);
        ASSERT_TRUE(std::holds_alternative<TerminalMatrix>(ComputeTerminalMatrix(film, FilmTerminals(film)))) << c.rows[0];
        const ContinuumOutcome outcome = RefineTerminalMatrix(film, FilmTerminals(film), {}, options);
        if (c.english.empty()) {
            EXPECT_TRUE(std::holds_alternative<MatrixContinuum>(outcome)) << c.rows[0];
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<TerminalRefusal>(outcome)) << c.rows[0];
        EXPECT_EQ(std::get<TerminalRefusal>(outcome).Text(Language::English), c.english);
    }
}

// The order of the terminals, the reference, and a film without + or -.
TEST(TerminalMatrix, TerminalsInTheirOrder)
{
    const Terminals t = FilmTerminals(FilmFrom({"D1-1+1A"}));
    EXPECT_EQ(t.names, (std::vector<std::string>{"+", "-", "A", "D"}));
    EXPECT_EQ(t.conductors.reference, 1);
    const TerminalMatrix m = MatrixOf(FilmFrom({"B11C111A"}));
    EXPECT_EQ(m.names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_NEAR(m.Resistance(m.Find("B"), m.Find("C")), 2.0, 1e-12);
    EXPECT_NEAR(m.Resistance(m.Find("B"), m.Find("A")), 5.0, 1e-12);   // through C, a conductor
}

// The probe between two cells: on the electrodes it is the two-terminal R;
// on film its value does not depend on the order of the points; what
// cannot be probed is refused.
TEST(TerminalMatrix, ProbeBetweenTwoCells)
{
    const Film strip = testing::Strip(12, 3);
    const auto on_electrodes = Probe(strip, 0, 1, 13, 2);
    ASSERT_TRUE(std::holds_alternative<ProbeResult>(on_electrodes));
    EXPECT_NEAR(std::get<ProbeResult>(on_electrodes).resistance, 4.0, 1e-12);
    EXPECT_FALSE(std::get<ProbeResult>(on_electrodes).first_is_cell);

    Film film(20, 9, Material::Wid1);
    film.at(10, 4) = Material::TerminalA;  // floats between the points
    const auto forward = Probe(film, 3, 4, 17, 4), backward = Probe(film, 17, 4, 3, 4);
    ASSERT_TRUE(std::holds_alternative<ProbeResult>(forward));
    const double r = std::get<ProbeResult>(forward).resistance;
    EXPECT_NEAR(std::get<ProbeResult>(backward).resistance, r, 1e-12 * r);
    EXPECT_TRUE(std::get<ProbeResult>(forward).first_is_cell && std::get<ProbeResult>(forward).second_is_cell);
    // Two small contacts in a wide film: about (R_s/π)·ln(d/a) each.
    EXPECT_GT(r, 0.5);
    EXPECT_LT(r, 2.0);

    const struct {
        int i1, j1, i2, j2;
        const char* english;
    } refusals[] = {
        {0, 0, 0, 0, "both points lie on the same conductor: the resistance between them is 0"},
        {9, 4, 5, 5, "a contact in cell (9, 4) would touch terminal A"},
        {5, 5, 6, 6, "the two contacts touch each other: choose cells further apart"},
    };
    for (const auto& c : refusals) {
        const auto outcome = Probe(film, c.i1, c.j1, c.i2, c.j2);
        ASSERT_TRUE(std::holds_alternative<TerminalRefusal>(outcome)) << c.english;
        EXPECT_EQ(std::get<TerminalRefusal>(outcome).Text(Language::English), c.english);
    }
    const Film gap = FilmFrom({"11.11"});
    EXPECT_EQ(std::get<TerminalRefusal>(Probe(gap, 2, 0, 0, 0)).Text(Language::English), "cell (2, 0) is insulator: no current flows there");
    EXPECT_EQ(std::get<TerminalRefusal>(Probe(gap, 0, 0, 4, 0)).Text(Language::English), "no conducting path joins the two points");
}

// One factorisation and N − 1 solves.
TEST(TerminalMatrix, OneFactorisationAndNMinusOneSolves)
{
    const Film film = FilmFrom(kLayouts.back());
    MatrixFigures figures;
    const MatrixOutcome outcome = ComputeTerminalMatrix(film, FilmTerminals(film), &figures);
    ASSERT_TRUE(std::holds_alternative<TerminalMatrix>(outcome));
    EXPECT_EQ(figures.solves, std::get<TerminalMatrix>(outcome).size() - 1);
}

}  // namespace
}  // namespace karvento
