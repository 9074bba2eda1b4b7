// SPDX-License-Identifier: GPL-3.0-or-later
// The registry of karvento-cli's subcommands. To add one: its class in a
// file of its own, a line below, its part of karvento-cli.schema.json and a
// test run (src/cli/README.md says how).
#include "cli/commands.hpp"

namespace karvento::cli {

namespace {

const CommandEntry kCommands[] = {
    {"solve", "R of the arrangement and the desktop program's report; pictures, figures, trim and continuum as "
              "karvento-solve has them",
     MakeSolveCommand},
    {"density", "where the current flows: hot spots, power shares, the layout's TCR, densities at an operating point",
     MakeDensityCommand},
    {"trim", "a laser cut simulated cell by cell: R after each cut cell, trimming to a target", MakeTrimCommand},
    {"trim-plan", "the cut that trims a spread print to its target with the least noise rise: a table of plans",
     MakeTrimPlanCommand},
    {"refine", "the continuum estimate: R of the drawn shape by refinement and extrapolation, with its error",
     MakeRefineCommand},
    {"matrix", "more than two terminals: the conductance matrix, R between any two, four-point values, a SPICE model",
     MakeMatrixCommand},
    {"heat", "self-heating on the substrate: R hot, the temperatures and their uniformity at a drive, runaway, power "
             "sweeps",
     MakeHeatCommand},
    {"report", "the report as a PDF: title block, R, pastes, dimensions, the picture, the figures and the analyses",
     MakeReportCommand},
    {"import", "a DXF, SVG or picture (PNG, BMP, TIFF) into an arrangement file at a pitch, layers and colours mapped "
               "to materials",
     MakeImportCommand},
    {"export", "an arrangement file as DXF or SVG polygons of merged cells, one layer per material", MakeExportCommand},
};

}  // namespace

std::span<const CommandEntry> Commands() { return kCommands; }

}  // namespace karvento::cli
