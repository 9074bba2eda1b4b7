#include "model/solver.hpp"

#include <gtest/gtest.h>

#include <fpu_control.h>
#include <random>
#include <vector>

#include "dense_oracle.hpp"

namespace karvento {
namespace {

using Rows = std::vector<std::vector<long double>>;

class SolverTest : public ::testing::Test {
protected:
    // Loads an n × n system (row i of `rows` is node i + 1) and solves it with
    // both the band solver and the literal dense elimination.
    void Solve(const Rows& rows, const std::vector<long double>& currents, int m)
    {
        n = static_cast<int>(rows.size());
        matrix.clear();
        potential.fill(-7.0L);  // marks entries the solver must not touch
        source.fill(0.0L);
        dense = testing::DenseSystem(n);
        for (int r = 1; r <= n; ++r) {
            for (int c = 1; c <= n; ++c) {
                if (rows[r - 1][c - 1] != 0.0L) matrix.at(r, c) = rows[r - 1][c - 1];
                dense.at(r, c) = rows[r - 1][c - 1];
            }
            source[r] = currents[r - 1];
            dense.source[r] = currents[r - 1];
        }
        band_ok = GaussSolve(matrix, potential, source, n, m) == SolveResult::Ok;
        dense_ok = testing::DenseGaussSolve(dense, m);
    }

    // Bit-for-bit agreement of potentials, final matrix and source vector.
    void ExpectSameAsDense()
    {
        ASSERT_EQ(band_ok, dense_ok);
        if (!band_ok) return;
        for (int i = 1; i <= n; ++i) ASSERT_EQ(potential[i], dense.potential[i]) << "node " << i;
        for (int r = 1; r < n; ++r) {
            ASSERT_EQ(source[r], dense.source[r]) << "row " << r;
            for (int c = 1; c < n; ++c) ASSERT_EQ(matrix.get(r, c), dense.at(r, c)) << r << "," << c;
        }
    }

    int n = 0;
    BandMatrix matrix{kNodeCapacity};
    NodeVector potential{};
    NodeVector source{};
    testing::DenseSystem dense{1};
    bool band_ok = false, dense_ok = false;
};

const Rows kChain = {{0.5L, -0.5L, 0.0L}, {-0.5L, 1.0L, -0.5L}, {0.0L, -0.5L, 0.5L}};

TEST_F(SolverTest, ChainWithReferenceFirst)
{
    Solve(kChain, {-1.0L, 0.0L, 1.0L}, 1);
    ASSERT_TRUE(band_ok);
    EXPECT_EQ(potential[1], 0.0L);
    EXPECT_EQ(potential[2], 2.0L);
    EXPECT_EQ(potential[3], 4.0L);
    ExpectSameAsDense();
}

TEST_F(SolverTest, ChainWithReferenceLastOnlyZeroesTheLastEntry)
{
    Solve(kChain, {1.0L, 0.0L, -1.0L}, 3);
    ASSERT_TRUE(band_ok);
    EXPECT_EQ(potential[1], 4.0L);
    EXPECT_EQ(potential[2], 2.0L);
    EXPECT_EQ(potential[3], 0.0L);
    ExpectSameAsDense();
}

TEST_F(SolverTest, TwoNodesNeedNoElimination)
{
    Solve({{0.25L, -0.25L}, {-0.25L, 0.25L}}, {-1.0L, 1.0L}, 1);
    ASSERT_TRUE(band_ok);
    EXPECT_EQ(potential[1], 0.0L);
    EXPECT_EQ(potential[2], 4.0L);
}

TEST_F(SolverTest, LargerLowerEntryExchangesRowsWithTheirSources)
{
    Solve({{1, 2, 0}, {3, 4, 0}, {0, 0, 1}}, {5, 6, 0}, 3);
    ASSERT_TRUE(band_ok);
    EXPECT_NEAR(static_cast<double>(potential[1]), -4.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(potential[2]), 4.5, 1e-15);
    EXPECT_EQ(potential[3], 0.0L);
    // After the exchange row 1 holds (3, 4) and source 6.
    EXPECT_EQ(matrix.get(1, 1), 3.0L);
    EXPECT_EQ(source[1], 6.0L);
    ExpectSameAsDense();
}

TEST_F(SolverTest, EqualMagnitudesKeepTheDiagonalRow)
{
    Solve({{2, 1, 0}, {-2, 3, 0}, {0, 0, 1}}, {1, 1, 0}, 3);
    ASSERT_TRUE(band_ok);
    EXPECT_EQ(matrix.get(1, 1), 2.0L);
    EXPECT_EQ(source[1], 1.0L);
    ExpectSameAsDense();
}

TEST_F(SolverTest, RowsWithZeroOrNegligiblePivotColumnEntryStayUnchanged)
{
    // Row 2 has an exact 0 and row 3 an entry below 1E-500 in column 1.
    Solve({{4, 1, 1, 0}, {0, 3, 1, 0}, {1E-501L, 1, 5, 0}, {0, 0, 0, 1}}, {1, 2, 3, 0}, 4);
    ASSERT_TRUE(band_ok);
    // Nothing touched rows 2 and 3 in step 1: rows 2 and 3 enter step 2 as
    // they came in, so row 3 keeps its tiny residue in column 1.
    EXPECT_EQ(matrix.get(3, 1), 1E-501L);
    ExpectSameAsDense();
}

TEST_F(SolverTest, LeavesIndexZeroAndEntriesAboveNAlone)
{
    Solve(kChain, {-1.0L, 0.0L, 1.0L}, 2);
    ASSERT_TRUE(band_ok);
    EXPECT_EQ(potential[0], -7.0L);
    EXPECT_EQ(potential[4], -7.0L);
    EXPECT_EQ(potential[2], 0.0L);
}

TEST_F(SolverTest, SingularSystemsAreReported)
{
    const std::vector<Rows> singular = {
        {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}},     // zero column: no pivot at k = 2... of 2 unknowns
        {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}},     // zero first column
        {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}},     // zero last diagonal after elimination
        {{1, 2, 3, 0}, {2, 4, 6, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}},
    };
    for (const Rows& rows : singular) {
        Solve(rows, std::vector<long double>(rows.size(), 1.0L), static_cast<int>(rows.size()));
        EXPECT_FALSE(band_ok);
        EXPECT_FALSE(dense_ok);
    }
}

TEST_F(SolverTest, RejectsSizesOutsideTheCapacity)
{
    EXPECT_THROW(GaussSolve(matrix, potential, source, 1, 1), RangeError);
    EXPECT_THROW(GaussSolve(matrix, potential, source, kNodeCapacity, 1), RangeError);
    EXPECT_THROW(GaussSolve(matrix, potential, source, 5, 6), RangeError);
    EXPECT_THROW(GaussSolve(matrix, potential, source, 5, 0), RangeError);
}

// Random general matrices: mixed signs, zeros, negligible entries, lower rows
// that win the pivot search, ties; every node as the reference.
TEST_F(SolverTest, RandomGeneralMatricesMatchTheDenseAlgorithm)
{
    std::mt19937_64 rng(20261216);
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_real_distribution<double> value(-4.0, 4.0);
    int exchanges_seen = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const int size = 2 + trial % 24;
        Rows rows(size, std::vector<long double>(size, 0.0L));
        for (auto& row : rows)
            for (auto& x : row) {
                const int kind = pick(rng);
                if (kind < 3) x = 0.0L;
                else if (kind == 3) x = 1E-600L;
                else if (kind == 4) x = 2.0L;  // ties in the pivot search
                else x = static_cast<long double>(value(rng)) / 3.0L;
            }
        std::vector<long double> currents(size);
        for (auto& x : currents) x = static_cast<long double>(value(rng));
        const int m = 1 + trial % size;
        Solve(rows, currents, m);
        ExpectSameAsDense();
        if (HasFatalFailure()) FAIL() << "trial " << trial;
        if (size >= 3 && std::fabs(rows[1][0]) > std::fabs(rows[0][0])) ++exchanges_seen;
    }
    EXPECT_GT(exchanges_seen, 50);
}

// A lowered x87 precision control (as some libraries leave it) would round
// every operation to 53 bits; the solver restores 64 bits first.
TEST_F(SolverTest, RestoresExtendedPrecisionControl)
{
    const Rows rows = {{3, 1, 0}, {1, 7, 0}, {0, 0, 1}};
    Solve(rows, {1, 1, 0}, 3);
    const long double reference = potential[1];
    fpu_control_t cw;
    _FPU_GETCW(cw);
    fpu_control_t lowered = static_cast<fpu_control_t>((cw & ~_FPU_EXTENDED) | _FPU_DOUBLE);
    _FPU_SETCW(lowered);
    Solve(rows, {1, 1, 0}, 3);
    fpu_control_t after;
    _FPU_GETCW(after);
    _FPU_SETCW(cw);
    EXPECT_EQ(after & _FPU_EXTENDED, _FPU_EXTENDED);
    EXPECT_EQ(potential[1], reference);
}

}  // namespace
}  // namespace karvento
