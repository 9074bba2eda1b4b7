// SPDX-License-Identifier: GPL-3.0-or-later
// The resistance of the drawn geometry itself: the drawing is measured anew
// at every level of the refinement (cells of pitch/k, k = 1, 2, 4, …, over
// the same area), not by splitting the first raster's cells, and the levels
// are extrapolated as for a painted arrangement. A level is the network of
// the part of every cell the drawing covers (src/io/coverage.hpp), so that
// slanted and curved edges converge regularly; the raster at the pitch is
// checked first as a painted film is (electrodes, corner-point contacts).
#pragma once

#include <array>
#include <stop_token>

#include "analysis/refine.hpp"
#include "io/coverage.hpp"
#include "io/rasterise.hpp"

namespace karvento {

// Level k's film: the layout rasterised on the grid refined k times, with
// the given edge conductances.
Film DrawingLevel(const Layout& layout, const RasterGrid& grid, const std::array<Extended, kMaterialCount>& edge_conductance,
                  int k);

// Level k's network: what the drawing covers of every cell of pitch/k.
LinkNetwork DrawingNetwork(const Layout& layout, const RasterGrid& grid,
                           const std::array<Extended, kMaterialCount>& edge_conductance, int k);

RefinementResult RefineDrawing(const Layout& layout, const RasterGrid& grid,
                               const std::array<Extended, kMaterialCount>& edge_conductance,
                               const RefinementOptions& options = {}, const LevelFinished& level_finished = {},
                               std::stop_token stop = {});

}  // namespace karvento
