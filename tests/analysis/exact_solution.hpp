// SPDX-License-Identifier: GPL-3.0-or-later
// Potentials of a film from the exact calculation, for the tests and the
// benchmark of the analyses.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "analysis/exact_film.hpp"
#include "analysis/film.hpp"
#include "model/calculate.hpp"

namespace karvento::testing {

struct ExactSolution {
    std::vector<Extended> potential;  // by corner index, 0-based
    Extended r_total = 0;
};

// Solves `film` (at most 101 × 62 cells) with its own conductances; nothing
// when the calculation refuses it.
inline std::optional<ExactSolution> SolveExactly(const Film& film)
{
    Arrangement a;
    for (int m = 0; m < kMaterialCount; ++m) a.edge_conductance[m] = film.edge_conductance[static_cast<std::size_t>(m)];
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) a.quad[i][j] = film.at(i, j);
    const GridGeometry grid = GeometryForGrid(film.columns, film.rows, 16);
    const auto solution = std::make_unique<Solution>();
    const auto workspace = std::make_unique<CalcWorkspace>();
    if (Calculate(a, grid, *solution, *workspace) != CalcOutcome::Success) return std::nullopt;
    ExactSolution out;
    out.r_total = solution->r_total;
    const std::span<const Extended> corners = CornerPotentials(*solution, film);
    out.potential.assign(corners.begin(), corners.end());
    return out;
}

}  // namespace karvento::testing
