// Band storage for the nodal conductance matrix.
//
// The grid numbering puts the neighbours of node i at i ± 1 and i ± (nx + 1),
// so every non-zero of an assembled matrix lies within kBand = nx_max + 1
// of the diagonal. Elimination with row exchanges (banded LU with partial
// pivoting) lets a row grow by up to kBand further columns to the right,
// so each row r stores the columns r − kBand .. r + 2·kBand:
//
//            c = r−B        c = r        c = r+B          c = r+2B
//   row r:  [ l l ... l  |   d   |  u u ... u  |  f f ... f ]
//             lower band  diagonal  upper band    fill-in room
//
// Entries outside a row's window are zero and are never stored. A row is
// kWidth = 3·kBand + 1 values, so at full capacity (6427 rows) the matrix
// takes 6427 · 307 · 16 bytes ≈ 31.6 MB instead of the 661 MB of a dense one.
#pragma once

#include <cstddef>
#include <vector>

namespace karvento {

class BandMatrix {
public:
    static constexpr int kBand = 102;        // largest half bandwidth the caller may write
    static constexpr int kLower = kBand;     // stored columns left of the diagonal
    static constexpr int kUpper = 2 * kBand; // stored columns right of the diagonal
    static constexpr int kWidth = kLower + kUpper + 1;

    explicit BandMatrix(int rows);

    int rows() const { return rows_; }

    // Element (r, c) as a dense matrix would hold it: zero outside the band.
    long double get(int r, int c) const;

    // Writable element; (r, c) must lie within kBand of the diagonal.
    long double& at(int r, int c);

    // Sets every stored value to zero.
    void clear();

    // Raw access for the solver: row_base(r)[c] is element (r, c) for
    // r − kLower ≤ c ≤ r + kUpper. No checks.
    long double* row_base(int r) { return data_.data() + static_cast<std::ptrdiff_t>(r) * (kWidth - 1) + kLower; }
    const long double* row_base(int r) const { return data_.data() + static_cast<std::ptrdiff_t>(r) * (kWidth - 1) + kLower; }

    static bool stored(int r, int c) { return c - r >= -kLower && c - r <= kUpper; }

    // Working space of the solver: the last column each row can reach.
    std::vector<int>& reach() { return reach_; }

private:
    void check_row_col(int r, int c) const;

    int rows_;
    std::vector<long double> data_;
    std::vector<int> reach_;
};

}  // namespace karvento
