// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/solver.hpp"

#include <gtest/gtest.h>

#include <fpu_control.h>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "dense_oracle.hpp"

namespace karvento {
namespace {

using Rows = std::vector<std::vector<long double>>;

// The ten bytes of an 80-bit value: equal bits, so -0 differs from +0 and
// NaNs compare.
std::array<unsigned char, 10> Bits(long double v)
{
    std::array<unsigned char, 10> bits{};
    std::memcpy(bits.data(), &v, bits.size());
    return bits;
}

class SolverTest : public ::testing::Test {
protected:
    // Loads an n × n system (row i of `rows` is node i + 1) and solves it with
    // both the band solver and the literal dense elimination.
    void Solve(const Rows& rows, const std::vector<long double>& currents, int m, int band = BandMatrix::kBand)
    {
        n = static_cast<int>(rows.size());
        matrix.Reset(n + 1, band);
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
        dense_ok = testing::DenseGaussSolve(dense, m, &events);
    }

    // Bit-for-bit agreement of potentials, final matrix and source vector.
    void ExpectSameAsDense()
    {
        ASSERT_EQ(band_ok, dense_ok);
        if (!band_ok) return;
        for (int i = 1; i <= n; ++i) ASSERT_EQ(Bits(potential[i]), Bits(dense.potential[i])) << "node " << i;
        for (int r = 1; r < n; ++r) {
            ASSERT_EQ(Bits(source[r]), Bits(dense.source[r])) << "row " << r;
            for (int c = 1; c < n; ++c)
                ASSERT_EQ(Bits(matrix.get(r, c)), Bits(dense.at(r, c))) << r << "," << c << ": " << matrix.get(r, c);
        }
    }

    int n = 0;
    BandMatrix matrix{kNodeCapacity};
    NodeVector potential{};
    NodeVector source{};
    testing::DenseSystem dense{1};
    bool band_ok = false, dense_ok = false;
    testing::DenseEvents events;  // summed over all solves of a test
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

// Random band systems: lower and upper bandwidths up to the band, small
// diagonals so that lower rows often win the pivot search, ties, exact zeros,
// entries below 1E-500 that the skip test leaves alone, values beyond the
// range of double, zero columns; every reference node. Row exchanges let
// pivot rows of one pass reach different columns.
TEST_F(SolverTest, RandomBandSystemsMatchTheDenseAlgorithmBitForBit)
{
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> value(-4.0, 4.0);
    int singular = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int size = 2 + static_cast<int>(rng() % 90);
        const int band = 1 + static_cast<int>(rng() % (trial % 10 == 0 ? 40 : 9));
        const int kl = 1 + static_cast<int>(rng() % band), ku = static_cast<int>(rng() % (band + 1));
        Rows rows(size, std::vector<long double>(size, 0.0L));
        for (int r = 0; r < size; ++r) {
            for (int c = std::max(0, r - kl); c <= std::min(size - 1, r + ku); ++c) {
                long double x = static_cast<long double>(value(rng)) / 3.0L;
                switch (rng() % 12) {
                case 0: case 1: x = r == c ? x : 0.0L; break;
                case 2: x = r == c ? x : rng() % 2 ? 1E-600L : -3E-501L; break;
                case 3: case 4: x = rng() % 2 ? 2.0L : -2.0L; break;
                case 5: x *= 1E+320L; break;
                case 6: x *= 1E-330L; break;
                default: break;
                }
                if (r == c && rng() % 2 == 0) x /= 64.0L;
                rows[r][c] = x;
            }
        }
        if (trial % 25 == 0) {
            const int dead = static_cast<int>(rng() % size);
            for (auto& row : rows) row[dead] = 0.0L;
        }
        std::vector<long double> currents(size);
        for (auto& x : currents) x = static_cast<long double>(value(rng));
        Solve(rows, currents, 1 + static_cast<int>(rng() % size), band);
        ExpectSameAsDense();
        if (HasFatalFailure()) FAIL() << "trial " << trial << ", size " << size << ", band " << band;
        if (!band_ok) ++singular;
    }
    EXPECT_GT(events.exchanges, 2000);
    EXPECT_GT(events.ties, 100);
    EXPECT_GT(events.skipped, 300);
    EXPECT_GT(singular, 5);
    EXPECT_LT(singular, 150);
}

// A matrix reused for grids of other sizes holds zeros only, in every stored
// element; a band wider than any grid is refused.
TEST(BandMatrix, ResetGivesZerosForEverySizeAfterAnyUse)
{
    BandMatrix matrix;
    struct Size {
        int rows, band;
    };
    for (const Size size : {Size{6427, 102}, Size{274, 21}, Size{6427, 102}, Size{3000, 5}, Size{50, 3},
                            Size{7000, 102}, Size{0, 0}, Size{20, 2}}) {
        matrix.Reset(size.rows, size.band);
        ASSERT_EQ(matrix.rows(), size.rows);
        ASSERT_EQ(matrix.band(), size.band);
        for (int r = 0; r < size.rows; ++r) {
            long double* row = matrix.row_base(r);
            for (int c = r - matrix.lower(); c <= r + matrix.upper(); ++c) {
                ASSERT_EQ(Bits(row[c]), Bits(0.0L)) << size.rows << "×" << size.band << " (" << r << ", " << c << ")";
                row[c] = -1.5L;
            }
        }
    }
    EXPECT_THROW(matrix.at(3, 6), RangeError);
    EXPECT_EQ(matrix.at(3, 5), -1.5L);

    // A new matrix written through at() only.
    BandMatrix fresh(50, 3);
    fresh.at(10, 13) = 2.0L;
    fresh.Reset(50, 3);
    EXPECT_EQ(Bits(fresh.get(10, 13)), Bits(0.0L));
    EXPECT_THROW(matrix.Reset(10, BandMatrix::kBand + 1), RangeError);
    EXPECT_THROW(matrix.Reset(-1, 3), RangeError);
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
