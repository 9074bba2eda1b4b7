// Potentials of a film from the exact calculation, for the tests and the
// benchmark of the analyses. The only place there that knows the State type.
#pragma once

#include <memory>
#include <optional>
#include <vector>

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
    auto state = std::make_unique<State>();
    State& s = *state;
    InitState(s);
    SetGridSize(s, film.columns, film.rows);
    for (int m = 0; m < kMaterialCount; ++m) s.edge_conductance[m] = film.edge_conductance[static_cast<std::size_t>(m)];
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) s.quad[i][j] = film.at(i, j);
    if (Calculate(s) != CalcOutcome::Success) return std::nullopt;
    ExactSolution out;
    out.r_total = s.r_total;
    out.potential.resize(static_cast<std::size_t>(film.corner_count()));
    for (int k = 0; k < film.corner_count(); ++k) out.potential[static_cast<std::size_t>(k)] = s.potential[k + 1];
    return out;
}

}  // namespace karvento::testing
