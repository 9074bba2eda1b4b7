// SPDX-License-Identifier: GPL-3.0-or-later
// The outlines of the regions of a grid of labelled cells.
#pragma once

#include <functional>
#include <vector>

#include "io/geometry.hpp"

namespace karvento {

// Rings around the regions of equal label on a grid of columns × rows
// cells, cell (i, j) spanning [i, i + 1] × [j, j + 1]; labels are 0 …
// labels − 1, one vector of rings per label. A region's outer boundary runs
// counter-clockwise, its holes clockwise (so the nonzero rule fills exactly
// the region), with a vertex only where the boundary turns; regions that
// touch only at a corner get rings of their own.
std::vector<std::vector<Ring>> TraceRegions(int columns, int rows, int labels, const std::function<int(int, int)>& label);

}  // namespace karvento
