// SPDX-License-Identifier: GPL-3.0-or-later
// The same arrangement on a finer or a coarser grid: every cell split into
// 2 × 2 cells of its material, or 2 × 2 cells of one material merged into
// one. The cell size halves or doubles with it, so the drawn shape stays.
#pragma once

#include <optional>
#include <utility>

#include "model/arrangement.hpp"

namespace karvento {

// The columns and rows from the lower-left corner that hold anything but
// insulator (0 × 0 for an empty grid).
std::pair<int, int> OccupiedExtent(const Arrangement& a);

// Cell (i, j) becomes cells (2i, 2j) to (2i + 1, 2j + 1); the cell size
// halves. Nothing when the occupied part, doubled, would not fit 101 × 62
// cells or the cell size would fall below its least value.
std::optional<Arrangement> Refined(const Arrangement& a);

// Cells (2i, 2j) to (2i + 1, 2j + 1) become cell (i, j) where all four hold
// the same material; the cell size doubles. When a block holds two
// materials (or the cell size would exceed its largest value), nothing
// merges: `mixed` names the lower-left cell of the first such block.
struct Coarsening {
    std::optional<Arrangement> arrangement;
    std::optional<std::pair<int, int>> mixed;
};
Coarsening Coarsened(const Arrangement& a);

}  // namespace karvento
