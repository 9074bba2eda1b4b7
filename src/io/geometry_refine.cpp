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

LinkNetwork DrawingNetwork(const Layout& layout, const RasterGrid& grid,
                           const std::array<Extended, kMaterialCount>& edge_conductance, int k)
{
    return CoverageNetwork(layout, Refined(grid, k), edge_conductance);
}

namespace {

// Bytes per corner of a level's network beside a film's arrays: the
// conductor mark and two links (17), the node sets and numbers (8), the
// assembly's entries and the matrix (about 84).
constexpr std::size_t kNetworkBytesPerCorner = 128;

}  // namespace

RefinementResult RefineDrawing(const Layout& layout, const RasterGrid& grid,
                               const std::array<Extended, kMaterialCount>& edge_conductance,
                               const RefinementOptions& options, const LevelFinished& level_finished, std::stop_token stop)
{
    const Film first = DrawingLevel(layout, grid, edge_conductance, 1);
    const LevelSolve solve = [&](int k) {
        const LinkSolution s = SolveLinkNetwork(DrawingNetwork(layout, grid, edge_conductance, k));
        return LevelSolution{s.status, s.resistance, s.unknowns, s.bytes};
    };
    return RefineToContinuum(first, solve, kNetworkBytesPerCorner, options, level_finished, stop);
}

}  // namespace karvento
