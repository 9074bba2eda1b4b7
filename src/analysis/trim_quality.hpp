// SPDX-License-Identifier: GPL-3.0-or-later
// What a cut does to the part besides raising R: how it crowds the current
// (the current noise and the pulse strength), how deep it runs, and how
// finely it can still set R.
//
// - The effective noise area A = (∫|J|² dA)² / ∫|J|⁴ dA: the 1/f noise index
//   of a film falls with it, and a uniform strip has exactly its own area.
//   On a solved grid a cell's ∫|J|² is its power over its sheet resistance
//   (the four side resistors), and ∫|J|⁴ is taken as (∫|J|²)² over the
//   cell's area; refining the grid (the drawn shape's sweep) makes this the
//   integral of the field.
// - The tip: the largest mean power density over a square (as the averaged
//   peak measures it) now over the uncut film's.
// - The depth: where the cut runs, the share of the film's width across the
//   plunges (the line of cells along the cut's direction through a cut cell,
//   as far as the uncut film reaches) that is cut; the largest over the cut.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/film.hpp"

namespace karvento {

struct FlowFigures {
    double a_eff = std::numeric_limits<double>::quiet_NaN();       // in cell areas of the film given
    double tip_power = std::numeric_limits<double>::quiet_NaN();   // W per cell area at 1 A, its cells
};

// From a solved film and its corner potentials (NaN off the current-carrying
// film, as FilmSolution gives them); the square of the tip has side
// `side_cells` in the film's own cells. NaN where nothing carries current.
FlowFigures FlowFiguresOf(const Film& film, const std::vector<double>& potential, double side_cells);

// 10·log10(before / now): the rise of the noise index from the effective
// area `before` to `now`.
double NoiseRiseDb(double a_eff_before, double a_eff_now);

// The depth after each of the first `steps` cells of `path` on the uncut
// film, with the plunges running along `direction` (CutShape::direction).
std::vector<double> CutDepths(const Film& film, const std::vector<CutCell>& path, Direction direction);

}  // namespace karvento
