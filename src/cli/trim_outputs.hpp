// SPDX-License-Identifier: GPL-3.0-or-later
// What karvento-solve tells about a trim sweep: the summary after the
// report, the sweep CSV and the trimmed arrangement file.
#pragma once

#include <cstddef>
#include <string>

#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "cli/trim_arguments.hpp"
#include "model/arrangement_file.hpp"

namespace karvento::cli {

// The lines the report gets after the usual ones, each ending in "\n": the
// cut and its length on the film, R uncut, how the sweep ended and, with a
// target, the trim: cut length, final R, overshoot and final sensitivity.
// `path_cells` is the length of the cut's path on the film.
std::string SweepReport(const TrimRequest& request, std::size_t path_cells, const SweepResult& sweep);

// Header "step,x,y,r,dr,jmax" and one line per step in cutting order:
// r, dr and jmax "%.17g". With the sweep of the drawn shape also
// "r_continuum,r_error": its R "%.17g" and error "%.3g" at that step, both
// empty where the drawn shape has no value. Then the trim quality of the
// step (TrimQualityOf), "a_eff,noise_db,tip_factor,depth,trim_fraction,
// dr_per_um,r_step", and with the drawn shape "a_eff_continuum,a_eff_error,
// noise_db_continuum,tip_factor_continuum,dr_per_um_continuum,
// r_step_continuum", "%.10g", empty where there is no value.
std::string SweepCsv(const SweepResult& sweep, const ShapeSweepResult* shape = nullptr, const TrimRequest& request = {},
                     bool quality_columns = true);

// The trim quality of step n (from 0) of a sweep in physical units: NaN
// where there is no value (a_eff and dr_per_um need the cell size).
struct StepQuality {
    double a_eff_mm2, noise_db, tip_factor, depth, trim_fraction, dr_per_um, r_step;
    // The drawn shape's, with its sweep.
    double a_eff_continuum_mm2, a_eff_error_mm2, noise_db_continuum, tip_factor_continuum, dr_per_um_continuum,
        r_step_continuum;
};
StepQuality TrimQualityOf(const SweepResult& sweep, const ShapeSweepResult* shape, const TrimRequest& request,
                          std::size_t n);

// The lines of the sweep of the drawn shape, each ending in "\n": the kerf
// and the levels, R uncut and at the end with their errors, with a target
// the cut length at which the drawn shape reaches it, where the shape lost
// its value, and how the levels ended.
std::string ShapeSweepReport(const TrimRequest& request, const ShapeSweepResult& shape);

// The file as it stands at the end of the sweep, the cells cut by its steps
// insulator, as FormatArrangementFile writes it.
std::string TrimmedFile(ArrangementFile file, const SweepResult& sweep);

}  // namespace karvento::cli
