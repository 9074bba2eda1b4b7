// SPDX-License-Identifier: GPL-3.0-or-later
// The "Abgleich" and "Genauigkeit" parts of the analysis window, free of
// widgets: the cut from the window's inputs, and the German texts of a
// sweep's and a refinement's results.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/refine.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"

namespace karvento {

// German names in the order of the enumerations, for the window's lists.
inline constexpr const char* kCutKindNames[] = {"Stichschnitt", "L-Schnitt", "Doppelstichschnitt",
                                                "Serpentinenschnitt"};
inline constexpr const char* kDirectionNames[] = {"nach oben", "nach unten", "nach links", "nach rechts"};
inline constexpr const char* kTurnNames[] = {"nach links", "nach rechts"};

// The cut on `film`, or a German reason why there is none (the start is not
// in a resistive region, the cut leaves the grid or has no cells).
struct CutPlan {
    std::vector<CutCell> path;
    std::string problem;  // empty when the path can be cut
};
CutPlan PlanCut(const Film& film, const CutShape& cut);

// The cells of a sweep's steps as (column, row): what "Abgleichen" cuts.
std::vector<std::pair<int, int>> CutCells(const SweepResult& sweep);
std::vector<std::pair<int, int>> CutCells(const std::vector<CutCell>& path);

// What a sweep found, in German lines; with a cell size (µm) the cut
// lengths also in µm or mm.
std::string SweepSummary(const SweepResult& sweep, double pitch_um = 0);

// The kerf of the sweep of the drawn shape in cells, from its field (µm;
// empty: one cell) and the cell size in µm; or a German reason why the
// text is no kerf (not a width above 0, or one that no split of a cell
// draws exactly).
struct KerfInput {
    double cells = 1.0;
    std::string problem;  // empty when the kerf can be cut
};
KerfInput KerfFromField(const std::string& text, double pitch_um);

// What the sweep of the drawn shape found, in German lines (`kerf_um`: the
// kerf's width, 0 for one cell); with a target (ohm) the cut at which the
// drawn shape reaches it, or that it does not within the cells swept; and,
// on a grid of `pitch_um` (0: unknown), the cut length at which it reaches
// it interpolated between the steps, and the overshoot of a cut that stops
// at the kerf's resolution (InterpolateTrim).
std::string ShapeSweepSummary(const ShapeSweepResult& shape, double kerf_um,
                              std::optional<double> target = std::nullopt, double pitch_um = 0);

// The cut length a trim can stop at, in cells, for a kerf of `kerf_um` (0:
// one cell) on cells of `pitch_um`: one part of the cell as the kerf splits
// it (KerfSplit), so a kerf of a whole cell gives one cell.
double KerfResolutionCells(double kerf_um, double pitch_um);

// The legend entry of the drawn shape's R in the chart, with the largest
// error of its values: "R der gezeichneten Form (± höchstens 2,1e-05 Ω)".
std::string ShapeSeriesName(const ShapeSweepResult& shape);

// One row per step of the grid's sweep: the cut cells, R of the grid and R
// of the drawn shape with its error ("–" where the drawn shape has none).
std::vector<std::vector<std::string>> ShapeSweepTable(const SweepResult& grid, const ShapeSweepResult& shape);

// What a refinement found so far, in German lines; `grid_r` is the exact
// calculation's R of the same grid when there is one.
std::string RefinementSummary(const std::vector<RefinementLevel>& levels, const ContinuumEstimate& estimate,
                              std::optional<double> grid_r, std::optional<RefinementEnd> end);

}  // namespace karvento
