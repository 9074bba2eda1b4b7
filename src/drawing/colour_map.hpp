// SPDX-License-Identifier: GPL-3.0-or-later
// A perceptual colour map for values on a scale from 0 to 1.
#pragma once

#include "drawing/colours.hpp"

namespace karvento {

// Entries of the viridis table, from dark violet (0) to yellow (1).
inline constexpr int kViridisSize = 256;

// The viridis colour of table entry k, 0 ≤ k < kViridisSize.
Colour ViridisEntry(int k);

// The viridis colour nearest to position t: t ≤ 0 (and NaN) gives entry 0,
// t ≥ 1 the last entry. Lightness rises evenly from 0 to 1, so equal steps
// of t look like equal steps of colour, also to colour-blind eyes and in
// grey.
Colour Viridis(double t);

}  // namespace karvento
