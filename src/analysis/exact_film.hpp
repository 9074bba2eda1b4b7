// SPDX-License-Identifier: GPL-3.0-or-later
// The analyses on the exact calculation: the visible grid of an arrangement
// as a film, and the potentials of its solution by corner index.
#pragma once

#include <span>

#include "analysis/film.hpp"
#include "model/arrangement.hpp"
#include "model/solution.hpp"

namespace karvento {

// The nx × ny cells of the arrangement with its edge conductances.
Film FilmOf(const Arrangement& a, int nx, int ny);

// The potentials of a solution over the corners of `film` (node index − 1),
// in volts with 1 A entering the positive electrode. The solution must be
// of that film's grid.
inline std::span<const Extended> CornerPotentials(const Solution& s, const Film& film)
{
    return {s.potential.begin() + 1, static_cast<std::size_t>(film.corner_count())};
}

}  // namespace karvento
