// SPDX-License-Identifier: GPL-3.0-or-later
// The trim sweep of the drawn shape: the cut a laser makes rather than the
// grid's staircase. A grid sweep (sweep.hpp) cuts whole cells, and the tip
// of its kerf sits where the grid puts it: a plunge into a 99 × 40 strip
// rises by 0.47212 squares at depth 20 on the grid, by 0.48402 in the drawn
// shape (2.5 % more). Here every cell is split into k × k cells
// (k = k0, 2·k0, 4·k0, …), each step of the cut turns the kerf's cells of
// each level into insulator, and each step's R is extrapolated over the
// levels like the continuum estimate (refine.hpp), with its error.
//
// The kerf: the laser's track runs through the centres of the cut's cells
// (from the film's edge where a plunge comes in from outside the film, and
// round the turn of an L-cut), and a square spot of the kerf's width cuts
// what it passes. Step n cuts what the spot passes on its way to the centre
// of cell n. With a kerf one cell wide the first level is the grid sweep.
// The split k0 of the first level is the smallest that puts the kerf's edges
// on the boundaries of the refined cells, so that every level draws the same
// shape.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/drawn_shape.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"
#include "analysis/refine.hpp"

namespace karvento {

// The largest split tried for the first level.
inline constexpr int kMaxKerfSplit = 16;

// The smallest k ≤ kMaxKerfSplit at which a kerf `width_cells` wide,
// centred on a cell, has both edges on the boundaries of the cell's k × k
// parts (k·width whole, k − k·width even); nothing when there is none or
// the width is not above 0.
std::optional<int> KerfSplit(double width_cells);

// The cells of `film` split k × k (as RefinedFilm numbers them) that step
// `step` of the track cuts with a kerf `width_cells` wide: those whose
// centre lies in the spot's path; any material (the solver skips what is
// not film). `film` is the uncut film of the track.
std::vector<CutCell> KerfCells(const Film& film, const std::vector<TrackCell>& track, std::size_t step,
                               double width_cells, int k);

struct ShapeSweepOptions {
    double kerf_cells = 1.0;                           // width of the kerf in cells
    double tolerance = 1e-4;                           // relative error of every step at which refining stops
    std::size_t memory_budget = std::size_t{2} << 30;  // as for the continuum estimate
    // The finest level's unknowns: every step solves every level, so this
    // bounds the time (a 100-cell cut on a full-size body stops after
    // k = 4, about 100 000 unknowns).
    long long max_nodes = 300'000;
};

struct ShapeSweepLevel {
    int k = 1;
    long long nodes = 0;    // unknowns of the uncut level
    double r0 = 0;          // R of the uncut level, ohm
    std::vector<double> r;  // R after each step, ohm; ends early where the drawn shape has no value
    // How the current crowds (analysis/trim_quality.hpp), uncut and after
    // each step (as long as r): the effective noise area in cell areas of
    // the film, and the largest mean power density over a square as wide as
    // the kerf in W per cell area of the level.
    double a_eff0 = 0, tip0 = 0;
    std::vector<double> a_eff, tip;
    double seconds = 0;
    std::size_t bytes = 0;  // what the solver held at most after its factorisation
};

enum class ShapeSweepEnd {
    Converged,      // every step's estimated error within the tolerance
    NodeLimit,      // the next level would have more than max_nodes unknowns
    MemoryBudget,   // the next level (or the first) would not fit the memory budget
    OutOfMemory,    // the next level ran out of memory
    Cancelled,      // the stop token asked to stop
    NotSolvable,    // the uncut film has no solution: see status
    CornerContact,  // the uncut film's current path passes a corner point: see shape
};

struct ShapeSweepResult {
    FilmStatus status = FilmStatus::Ok;
    int first_k = 1;
    std::vector<ShapeSweepLevel> levels;
    ContinuumEstimate uncut;                // R of the uncut drawn shape
    std::vector<ContinuumEstimate> steps;   // one per step asked for; unavailable where the shape has none
    // The effective noise area in cell areas of the film, extrapolated over
    // the levels like R, uncut and per step (unavailable like steps).
    ContinuumEstimate a_eff_uncut;
    std::vector<ContinuumEstimate> a_eff;
    // The tip factor per step: the finest level's largest mean power density
    // over a square as wide as the kerf, over the uncut level's (NaN where
    // the shape has no value). The mean over a square of fixed side settles
    // as the levels refine; it is not extrapolated.
    std::vector<double> tip_factor;
    ShapeSweepEnd end = ShapeSweepEnd::NotSolvable;
    DrawnShape shape;                       // the check of the uncut film (cells of the film's grid)
    // The first step after which the drawn shape conducts no more between
    // the electrodes, or only through a corner point (then severed_at):
    // from there on its steps have no value.
    std::optional<std::size_t> severed_step;
    std::optional<CornerContact> severed_at;
};

// Called after every step of every level with the level's k, the step
// (from 0) and the number of steps.
using ShapeSweepProgress = std::function<void(int k, std::size_t step, std::size_t steps)>;

// Sweeps the first `steps` cells of `track` (as CutTrack gives it for this
// film) over the levels until every step's estimate meets the tolerance,
// the next level would exceed the node limit or the memory budget, or the
// stop token asks to stop (checked before every step). The kerf must have a
// split (KerfSplit), otherwise std::invalid_argument.
ShapeSweepResult SweepDrawnShape(const Film& film, const std::vector<TrackCell>& track, std::size_t steps,
                                 const ShapeSweepOptions& options = {}, const ShapeSweepProgress& progress = {},
                                 std::stop_token stop = {});

// The cut length in cells (0: the uncut shape) at which the drawn shape's R
// first reaches `target` (ohm, in the sweep's scale), among the steps with
// a value; nothing when it does not within the steps swept.
std::optional<std::size_t> DrawnShapeTrimLength(const ShapeSweepResult& shape, double target);

// Where between two steps the drawn shape reaches `target`: R taken as
// linear in the cut length between the last step below the target and the
// first at or above it. A cut stops only at whole multiples of
// `resolution_cells` (the kerf's resolution): the stop is the interpolated
// length rounded up to it, and the overshoot is R there, on the same line,
// less the target.
struct InterpolatedTrim {
    double length_cells = 0;  // where R meets the target (0: already uncut)
    double stop_cells = 0;    // length_cells rounded up to the resolution
    double r_at_stop = 0;
    double overshoot = 0;     // r_at_stop − target, ≥ 0
};
std::optional<InterpolatedTrim> InterpolateTrim(const ShapeSweepResult& shape, double target, double resolution_cells);

}  // namespace karvento
