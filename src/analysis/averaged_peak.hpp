// SPDX-License-Identifier: GPL-3.0-or-later
// The hot spot as a rating needs it: the power density and the current
// density averaged over a square of a physical side (a laser spot, the
// film's spreading length), on the drawn shape rather than the painting.
//
// A cell's own value at an inner corner or a cut tip grows without bound as
// the same shape is painted finer (the field is singular there); the mean
// over a square of fixed side does not. So every cell is split into k × k
// cells (k = 1, 2, 4, …, as for the continuum estimate), each level is
// solved by the analysis solver, and on each the largest mean over a square
// is found; refining stops when it changes by less than the tolerance
// between two levels, and that change is its uncertainty.
//
// The square: side `side_cells` (in cells of the painting), placed with a
// corner on any corner of the refined grid and lying to any side of it, its
// centre on current-carrying film. The mean is over the current-carrying
// film inside the square (what a rating per film area means): on a uniform
// strip it is the strip's density for a square of any size. Values are per
// cell of the painting, at 1 A: W per cell area and A per cell width, like
// the current field's, so PhysicalFigures' factors turn them into W/mm² and
// A/mm.
#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <vector>

#include "analysis/drawn_shape.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"

namespace karvento {

struct AveragedPeakOptions {
    double side_cells = 0.25;                          // side of the square, in cells
    double tolerance = 0.01;                           // relative change between levels at which refining stops
    std::size_t memory_budget = std::size_t{2} << 30;  // bytes a level may take, as for the refinement
    long long max_nodes = 50'000'000;                  // unknowns of the finest level tried
};

struct AveragedPeakLevel {
    int k = 1;
    long long nodes = 0;
    double power = 0;    // largest mean power density, W per cell area at 1 A
    double current = 0;  // largest mean |J|, A per cell width at 1 A
    double seconds = 0;
    std::size_t bytes = 0;  // what the solver held at most
};

enum class AveragedPeakEnd {
    Converged,     // both changed by less than the tolerance between the last two levels
    MemoryBudget,  // the next level would not fit the memory budget
    NodeLimit,     // the next level would have more than max_nodes unknowns
    OutOfMemory,   // the next level ran out of memory
    Cancelled,     // the stop token asked to stop
    NotSolvable,   // the film has no solution: see status
    CornerContact, // the current path passes a corner point: the drawn shape has no value (see shape)
};

struct AveragedPeak {
    FilmStatus status = FilmStatus::Ok;
    std::vector<AveragedPeakLevel> levels;
    AveragedPeakEnd end = AveragedPeakEnd::NotSolvable;
    DrawnShape shape;  // the drawn shape's check (as for the continuum estimate)
    // From the finest level: the values and their changes from the level
    // before (infinite with one level).
    double power = 0, power_change = 0;
    double current = 0, current_change = 0;
    // The centre of the hottest square (by power), in cells from the lower
    // left corner of the grid.
    double x = 0, y = 0;

    // Whether there is a value with a finite uncertainty (two levels).
    bool available() const { return levels.size() >= 2; }
};

using AveragedPeakLevelFinished = std::function<void(const AveragedPeakLevel&)>;

// Refines until the means settle (above), within the memory budget and the
// node limit; the stop token is checked before each level.
AveragedPeak AveragedPeakOf(const Film& film, const AveragedPeakOptions& options = {},
                            const AveragedPeakLevelFinished& level_finished = {}, std::stop_token stop = {});

// The largest means over a square of `side` cells of one solved film (the
// level itself, refined or not), with the potentials of its corners (NaN
// off the current-carrying film), in the film's own cells: W per cell area
// and A per cell width. Exposed for the tests.
struct SquareMeans {
    double power = 0, current = 0;
    double x = 0, y = 0;  // centre of the hottest square by power, in the film's cells
};
SquareMeans LargestSquareMeans(const Film& film, const std::vector<double>& potential, double side);

}  // namespace karvento
