// SPDX-License-Identifier: GPL-3.0-or-later
// The analyses of a karvento-solve run on the analysis solver (a trim sweep,
// the continuum estimate, R of a grid beyond the exact calculation): run
// after the exact calculation, reported after its lines, their files
// written after standard output.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/film.hpp"
#include "analysis/refine.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "cli/continuum_outputs.hpp"
#include "cli/trim_arguments.hpp"
#include "io/geometry.hpp"
#include "model/arrangement_file.hpp"

namespace karvento::cli {

struct AnalysisRun {
    // What was asked for.
    std::optional<TrimRequest> trim;
    std::vector<CutCell> path;                     // the cut on the film, in cutting order
    std::optional<RefinementOptions> continuum_options;
    std::optional<std::string> levels_path;        // --levels CSV
    bool grid_r = false;                           // R of the grid for the first line
    double sheet1 = 1;                             // material 1's paste, ohm per square
    // A drawing's refinement, its levels measured anew (else the film split).
    std::function<RefinementResult(const RefinementOptions&, const LevelFinished&, std::stop_token)> refine_drawing;
    bool trim_quality_columns = true;              // the trim quality's columns in the sweep CSV
    double pitch_um = 0;                           // the cell size, for the cut's DXF
    Point origin;                                  // µm: the grid's lower-left corner, for the cut's DXF
    // Asks the sweep and the refinements to stop (checked before every step
    // and level); they then end as Cancelled.
    std::stop_token stop;
    // Called from the running thread after every step of the sweep (steps
    // done, cells of the path) and every level of a refinement (levels done, 0).
    std::function<void(int done, int total)> progress;
    // What came out.
    std::optional<SweepResult> sweep;
    std::optional<ShapeSweepResult> shape_sweep;   // the cut on the drawn shape (--cut with --continuum)
    std::optional<RefinementResult> continuum;
    double r_grid = 0;                             // ohm, with grid_r
};

// What the arguments ask for, into `run`, or why it cannot be run.
std::optional<std::string> RequestAnalyses(const TrimArguments& trim, const ContinuumArguments& continuum,
                                           AnalysisRun& run);

// Runs what `run` asks for on the film; the one-line English reason when
// the analysis solver refuses the film or memory runs out. The results are
// for material 1 at run.sheet1 ohm per square (the target too).
std::optional<std::string> RunAnalyses(const Film& film, AnalysisRun& run);

// The lines of the sweep and the continuum estimate after the report.
std::string AnalysisReport(const AnalysisRun& run);

// A file that could not be written and why.
struct WriteFailure {
    std::string path;
    std::string reason;
};

// Writes the sweep CSV, the trimmed arrangement (from the file as read) and
// the levels CSV that were asked for, stopping at the first failure.
std::optional<WriteFailure> WriteAnalysisFiles(const AnalysisRun& run, const ArrangementFile& read);

}  // namespace karvento::cli
