// SPDX-License-Identifier: GPL-3.0-or-later
// An arrangement on a grid of given size with its solution and the solver's
// workspace, for tests of the calculation.
#pragma once

#include <memory>

#include "model/arrangement.hpp"
#include "model/calculate.hpp"
#include "model/grid_geometry.hpp"
#include "model/solution.hpp"

namespace karvento::testing {

struct Scene {
    explicit Scene(int nx = 10, int ny = 8, int raster = 40) : g(GeometryForGrid(nx, ny, raster)) {}

    void Resize(int nx, int ny) { g = GeometryForGrid(nx, ny, g.raster); }
    // Fills the cells of columns i0..i1 and rows j0..j1.
    void Fill(int i0, int j0, int i1, int j1, Material m)
    {
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) a.quad[i][j] = m;
    }
    CalcOutcome Calc(const CalculationHooks& hooks = {}) { return Calculate(a, g, s, *work, hooks); }

    Arrangement a;
    GridGeometry g;
    Solution s;
    std::unique_ptr<CalcWorkspace> work = std::make_unique<CalcWorkspace>();
};

}  // namespace karvento::testing
