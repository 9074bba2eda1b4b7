// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of an arrangement that decide whether its resistance means
// anything, before any equation is built. Two cells are joined when they
// share a side or only a corner: either way they share grid corners, so the
// resistors of the one meet those of the other.
#pragma once

#include "model/arrangement.hpp"

namespace karvento {

// Number of separate regions that the cells of material m form in the
// nx × ny grid of quad.
int CountRegions(const Quad& quad, int nx, int ny, Material m);

// Whether the grid holds a cell of Wid1 or Wid2.
bool HasResistanceMaterial(const Quad& quad, int nx, int ny);

// Whether a Plus cell and a Minus cell are joined through cells that are
// not insulator: without that, the only current between the electrodes is
// the insulator's leakage, and the resistance means nothing.
bool ElectrodesConnected(const Quad& quad, int nx, int ny);

}  // namespace karvento
