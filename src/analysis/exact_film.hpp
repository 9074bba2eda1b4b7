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

// Sets the conductances of the two resistance materials to those of pastes
// of sheet1 and sheet2 ohm per square, in place of the network's (material
// 1 at 1 ohm per square): for analyses whose results are not simply
// proportional to the sheet resistances (self-heating).
void SetPastes(Film& film, Extended sheet1, Extended sheet2);

// The nx × ny cells of the arrangement with the conductances of its pastes.
Film FilmAtPastes(const Arrangement& a, int nx, int ny);

// The potentials of a solution over the corners of `film` (node index − 1),
// in volts with 1 A entering the positive electrode. The solution must be
// of that film's grid.
inline std::span<const Extended> CornerPotentials(const Solution& s, const Film& film)
{
    return {s.potential.begin() + 1, static_cast<std::size_t>(film.corner_count())};
}

}  // namespace karvento
