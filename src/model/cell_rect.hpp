// SPDX-License-Identifier: GPL-3.0-or-later
// A rectangle of cells of the grid: a selection, a heated zone.
#pragma once

namespace karvento {

// Columns c0..c1 and rows r0..r1, both ends included (c0 ≤ c1, r0 ≤ r1).
struct CellRect {
    int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    int columns() const { return c1 - c0 + 1; }
    int rows() const { return r1 - r0 + 1; }
    bool contains(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

}  // namespace karvento
