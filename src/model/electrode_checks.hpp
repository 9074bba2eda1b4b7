// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of an arrangement that decide whether its resistance means
// anything, before any equation is built. Two cells are joined when they
// share a side or only a corner (model/cell_regions.hpp).
#pragma once

#include <optional>
#include <utility>

#include "model/arrangement.hpp"

namespace karvento {

// Number of separate regions that the cells of material m form in the
// nx × ny grid of quad.
int CountRegions(const Quad& quad, int nx, int ny, Material m);

// Whether the grid holds a cell of Wid1 or Wid2.
bool HasResistanceMaterial(const Quad& quad, int nx, int ny);

// The first lettered terminal (A … H) whose cells form more than one region.
std::optional<Material> SplitLetter(const Quad& quad, int nx, int ny);

// Two different conductors (electrodes or lettered terminals) whose cells
// share an edge or a corner: the first such pair in scan order, the
// material of the earlier cell first.
std::optional<std::pair<Material, Material>> TouchingConductors(const Quad& quad, int nx, int ny);

// Whether a Plus cell and a Minus cell are joined through cells that are
// not insulator (the lettered terminals conduct): without that, the only current between the electrodes is
// the insulator's leakage, and the resistance means nothing.
bool ElectrodesConnected(const Quad& quad, int nx, int ny);

}  // namespace karvento
