// SPDX-License-Identifier: GPL-3.0-or-later
// A trim sweep: the cells of a cut turn into insulator one after the other,
// and after each the analysis solver gives R, its rise over the step before
// and the largest current density in the film (the hot spot at the cut tip).
// Trimming to a target stops at the first step with R ≥ target.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"

namespace karvento {

struct SweepStep {
    int step = 0;       // 1, 2, … in cutting order
    CutCell cell;       // the cell just cut
    double r = 0;       // ohm for 1 A, after this cell is cut
    double dr = 0;      // rise over the step before (step 1: over the uncut film), ohm per cell
    double jmax = 0;    // largest current density in the film, A per cell width (1 A in):
                        // the peak_current of the current field (analysis/field.hpp)
    // What the cut does to the part (analysis/trim_quality.hpp):
    double a_eff = 0;        // effective noise area, cell areas
    double noise_db = 0;     // rise of the noise index over the uncut film, dB
    double tip_factor = 0;   // largest mean power density over a cell-sized square, over the uncut film's
    double depth = 0;        // share of the film's width the cut has crossed (with SweepOptions::direction)
    double trim_fraction = 0;  // (R − R uncut) / R uncut
};

enum class SweepEnd {
    PathDone,       // every cell of the path is cut
    TargetReached,  // R reached the target (steps may be empty: the uncut film already does)
    Severed,        // the last cell tried left no conducting path; it is not among the steps
    Cancelled,      // the stop token asked to stop
    NotSolvable,    // the uncut film has no solution: see start_status
};

struct TrimResult {
    bool reached = false;   // R reached the target within the path
    int cut_length = 0;     // cells cut
    double r = 0;           // final R, ohm
    double overshoot = 0;   // final R − target, ohm (negative when the target was not reached)
    double sensitivity = 0; // rise of the last step, ohm per cell: with a one-cell kerf
                            // the final R can only be set to within this step
};

struct SweepResult {
    FilmStatus start_status = FilmStatus::Ok;  // of the uncut film
    double r0 = 0;          // R of the uncut film
    double jmax0 = 0;       // its largest current density
    double a_eff0 = 0;      // its effective noise area, cell areas
    std::vector<SweepStep> steps;
    SweepEnd end = SweepEnd::PathDone;
    std::optional<CutCell> severed_by;   // with SweepEnd::Severed
    std::optional<TrimResult> trim;      // when a target was given
};

struct SweepOptions {
    SweepOptions() = default;
    SweepOptions(std::optional<double> target, std::optional<Direction> direction = std::nullopt)
        : target(target), direction(direction)
    {
    }
    std::optional<double> target;  // ohm: stop at the first step with R ≥ target
    // The direction of the cut's plunges (CutShape::direction), for the
    // depth of every step; without it the depths stay 0.
    std::optional<Direction> direction;
};

// Called after every step, from the thread that runs the sweep.
using SweepProgress = std::function<void(const SweepStep&)>;

// Runs the cut `path` (cells in cutting order, as CutPath gives them) on the
// film. The stop token is checked before every step.
SweepResult Sweep(const Film& film, const std::vector<CutCell>& path, const SweepOptions& options = {},
                  const SweepProgress& progress = {}, std::stop_token stop = {});

}  // namespace karvento
