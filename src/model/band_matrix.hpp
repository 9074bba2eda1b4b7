// SPDX-License-Identifier: GPL-3.0-or-later
// Band storage for the nodal conductance matrix.
//
// The grid numbering puts the neighbours of node i at i ± 1 and i ± (nx + 1),
// so every non-zero of an assembled matrix lies within band = nx + 1 of the
// diagonal. Elimination with row exchanges (banded LU with partial pivoting)
// lets a row grow by up to `band` further columns to the right, so each row
// r stores the columns r − band .. r + 2·band:
//
//            c = r−B        c = r        c = r+B          c = r+2B
//   row r:  [ l l ... l  |   d   |  u u ... u  |  f f ... f ]
//             lower band  diagonal  upper band    fill-in room
//
// Entries outside a row's window are zero and are never stored. A row is
// width = 3·band + 1 values, so a full-size grid (6427 rows, band 102) takes
// 6427 · 307 · 16 bytes ≈ 31.6 MB instead of the 661 MB of a dense one, and a
// 20 × 12 grid (274 rows, band 21) takes 280 KB.
//
// The values live in pages mapped from the operating system, which come
// zeroed: a first run touches only what it uses and pays no separate clear.
// Large matrices ask for huge pages, which cut the cost of first touch by
// an order of magnitude.
#pragma once

#include <cstddef>
#include <vector>

namespace karvento {

class BandMatrix {
public:
    static constexpr int kBand = 102;  // largest half bandwidth a matrix may have

    BandMatrix() = default;
    // Reset(rows, band) on a new matrix.
    explicit BandMatrix(int rows, int band = kBand);
    ~BandMatrix();
    BandMatrix(BandMatrix&& other) noexcept;
    BandMatrix& operator=(BandMatrix&& other) noexcept;
    BandMatrix(const BandMatrix&) = delete;
    BandMatrix& operator=(const BandMatrix&) = delete;

    // Sizes the matrix for `rows` rows of half bandwidth `band` (at most
    // kBand) with every element zero. Reuses the storage when it is large
    // enough and then clears only what was handed out for writing (by at()
    // or row_base()) since and this size uses; whole huge pages written
    // beyond it go back to the system.
    void Reset(int rows, int band);

    // Sets every element to zero, keeping the size.
    void clear() { Reset(rows_, band_); }

    int rows() const { return rows_; }
    int band() const { return band_; }
    int lower() const { return band_; }       // stored columns left of the diagonal
    int upper() const { return 2 * band_; }   // stored columns right of the diagonal

    // Element (r, c) as a dense matrix would hold it: zero outside the band.
    long double get(int r, int c) const;

    // Writable element; (r, c) must lie within band() of the diagonal.
    long double& at(int r, int c);

    // Raw access for the solver: row_base(r)[c] is element (r, c) for
    // r − lower() ≤ c ≤ r + upper(). No checks.
    long double* row_base(int r)
    {
        mark_written();
        return data_ + offset(r);
    }
    const long double* row_base(int r) const { return data_ + offset(r); }

    bool stored(int r, int c) const { return c - r >= -lower() && c - r <= upper(); }

    // Working space of the solver: the last column each row can reach.
    std::vector<int>& reach() { return reach_; }

private:
    std::ptrdiff_t offset(int r) const { return static_cast<std::ptrdiff_t>(r) * (3 * band_) + band_; }
    void mark_written()
    {
        if (dirty_bytes_ < used_bytes_) dirty_bytes_ = used_bytes_;
    }
    void check_row_col(int r, int c) const;
    void release();

    int rows_ = 0;
    int band_ = 0;
    long double* data_ = nullptr;  // rows_ · (3·band_ + 1) values in use
    void* mapping_ = nullptr;      // the pages holding data_
    std::size_t mapping_bytes_ = 0;
    std::size_t capacity_bytes_ = 0;  // bytes from data_ to the end of the mapping
    std::size_t used_bytes_ = 0;      // rows_ · (3·band_ + 1) values
    std::size_t dirty_bytes_ = 0;     // bytes from data_ on that may hold non-zeros
    std::vector<int> reach_;
};

}  // namespace karvento
