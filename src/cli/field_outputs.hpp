// SPDX-License-Identifier: GPL-3.0-or-later
// What karvento-solve tells about where the current flows: the figures it
// adds to the report and the density CSV, from the current field of a
// successful calculation.
#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "analysis/analysis_result.hpp"
#include "analysis/field.hpp"
#include "analysis/figures.hpp"
#include "analysis/film.hpp"

namespace karvento::cli {

// The figure options as given; absent ones were not given.
struct FigureOptions {
    bool figures = false;  // hot spots and power shares without further input
    std::optional<double> cell_size_um;
    std::optional<OperatingPoint> operating_point;
    std::optional<double> tcr1_ppm, tcr2_ppm;
    std::optional<double> power_limit_w_per_mm2;
    std::optional<double> peak_size_um;  // given: otherwise PhysicalInput's default

    // Whether the report gets the figures at all (a cell size alone is the
    // kerf's unit; the physical figures need an operating point too).
    bool Requested() const
    {
        return figures || operating_point || tcr1_ppm || tcr2_ppm || power_limit_w_per_mm2 || peak_size_um;
    }
    bool Physical() const { return cell_size_um && operating_point; }
};

// Why the options cannot be used, or nothing: a value out of range, or a
// cell size, operating point, power limit or peak size without what it
// needs. `cell_size_used` says whether something other than the physical
// figures takes the cell size (--kerf): then a cell size alone is fine.
std::optional<std::string> CheckFigureOptions(const FigureOptions& options, bool cell_size_used = false);

// Why the temperature coefficients do not fit the arrangement, or nothing:
// the coefficient of a material the film contains may not be left out when
// the other is given.
std::optional<std::string> CheckTcrFor(const FigureOptions& options, const Film& film);

// The inputs of the physical figures (Physical() must hold).
PhysicalInput PhysicalInputOf(const FigureOptions& options);

// The field and what the options ask of it.
struct FieldFigures {
    CurrentField field;
    std::optional<double> layout_tcr_ppm;
    std::optional<PhysicalFigures> physical;
    std::optional<AveragedPeak> averaged;  // with the physical figures
};

// Refuses what the analyses refuse (see ComputeCurrentField, LayoutTcr and
// ToPhysicalUnits). The powers are for material 1 at sheet1 ohm per square.
// With the physical figures the hot spot is averaged over a square of the
// peak size on the drawn shape (AveragedPeakOf), whose refinement `stop`
// may end early (checked before every level).
AnalysisResult<FieldFigures> ComputeFieldFigures(const Film& film, std::span<const Extended> potential,
                                                 const FigureOptions& options, Extended sheet1 = 1,
                                                 std::stop_token stop = {});

// The lines the report gets after the resistance, each ending in "\n":
// the hot spots (current density, power density) with their ratios to the
// mean over the current-carrying film, the power shares, the layout TCR
// and, with the physical figures, the operating point, the densities in the
// hottest cells at the painting's resolution and averaged over a square
// ("Averaged peak power density: V W/mm^2 +- E (over a S um square)", the
// same for the current density in A/mm) and the limit's verdict.
std::string FiguresReport(const FieldFigures& figures, const FigureOptions& options);

// Whether a power density limit was given and the hot spot fails it.
bool LimitFailed(const FieldFigures& figures);

// The line (without the program's name and "\n") saying that the hot spot
// fails the limit: the averaged peak power density when there is one, else
// the cell's.
std::string LimitFailureLine(const PhysicalFigures& physical, double limit_w_per_mm2);

// Header "x,y,material,jx,jy,j,power" and one line per cell, row by row from
// the bottom, each row from the left: column, row, the material's character
// in arrangement files, the current vector and its magnitude in A per cell
// width and the cell's power in W (1 A into the positive electrode), all
// numbers "%.18Lg".
std::string DensityCsv(const Film& film, const CurrentField& field);

}  // namespace karvento::cli
