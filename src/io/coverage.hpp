// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing as a network that counts the part of every cell it covers,
// so that a slanted or curved edge moves the network's conductances
// smoothly instead of in the jumps of whole cells (the continuum estimate
// of a drawing then converges regularly):
// - each side resistor of a cell stands for the half of the cell beside
//   it (the bottom resistor for the bottom half, …) and carries the film
//   that half holds: Σ area fraction × the material's side conductance,
//   a conductor's area counting as film of the cell's mean conductance;
// - a corner lies in a conductor when the square of a cell centred on it
//   is at least half that conductor's (for a straight edge: when the corner
//   lies inside it), and all of a conductor's corners are one ideal node;
// - a link between two corners that a conductor covers in part is
//   shortened: its conductance is divided by the part of it outside every
//   conductor (for a link into an electrode, the distance from the free
//   corner to the electrode's edge).
// Painting order decides as for the rasteriser: a later shape hides what
// lies beneath it.
#pragma once

#include <array>

#include "analysis/link_network.hpp"
#include "io/rasterise.hpp"

namespace karvento {

LinkNetwork CoverageNetwork(const Layout& layout, const RasterGrid& grid,
                            const std::array<Extended, kMaterialCount>& edge_conductance);

}  // namespace karvento
