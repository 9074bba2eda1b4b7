// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/geometry_refine.hpp"

namespace karvento {

Film DrawingLevel(const Layout& layout, const RasterGrid& grid, const std::array<Extended, kMaterialCount>& edge_conductance,
                  int k)
{
    Film film = Rasterise(layout, Refined(grid, k)).film;
    film.edge_conductance = edge_conductance;
    return film;
}

RefinementResult RefineDrawing(const Layout& layout, const RasterGrid& grid,
                               const std::array<Extended, kMaterialCount>& edge_conductance,
                               const RefinementOptions& options, const LevelFinished& level_finished, std::stop_token stop)
{
    return RefineToContinuum([&](int k) { return DrawingLevel(layout, grid, edge_conductance, k); }, options,
                             level_finished, stop);
}

}  // namespace karvento
