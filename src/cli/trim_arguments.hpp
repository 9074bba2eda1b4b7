// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options of the trim sweep: a laser cut, cell by cell, on
// the analysis solver, and what it writes.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "analysis/cut.hpp"
#include "cli/outputs.hpp"

namespace karvento::cli {

// The sweep as asked for; empty paths were not given.
struct TrimRequest {
    CutShape cut;
    std::optional<double> target;  // ohm
    std::string sweep_path;        // --sweep CSV
    std::string trimmed_path;      // --trimmed arrangement file
    std::string plot_path;         // --plot PNG
    std::string cut_dxf_path;      // --cut-dxf DXF of the cut's centre line
    std::optional<double> kerf_um; // --kerf: the drawn shape's kerf (with --continuum)
    double kerf_cells = 1.0;       // the kerf in cells (one cell without --kerf)
    std::optional<double> cell_um;       // the cell size (--cell-size, --pitch or the file's), for mm² and µm
    std::optional<double> laser_step_um; // --laser-step: how far the laser moves between two measurements
};

struct TrimArguments {
    std::string cut, sweep, trimmed, plot, cut_dxf;
    double target = 0, kerf = 0, laser_step = 0;
    CLI::Option* cut_option = nullptr;
    CLI::Option* sweep_option = nullptr;
    CLI::Option* target_option = nullptr;
    CLI::Option* trimmed_option = nullptr;
    CLI::Option* plot_option = nullptr;
    CLI::Option* cut_dxf_option = nullptr;
    CLI::Option* kerf_option = nullptr;
    CLI::Option* laser_step_option = nullptr;

    // Adds the options to `app` in a group of their own; --plot only when
    // the program can draw; with `cut_required` a run without --cut is an
    // argument error.
    void Add(CLI::App& app, bool with_plot, bool cut_required = false);
    // --cut-dxf (karvento-cli only), after Add.
    void AddCutDxf(CLI::App& app);
    bool Requested() const { return cut_option != nullptr && cut_option->count() > 0; }
    // The options of the group (--plot, when there is none, as nullptr).
    std::vector<const CLI::Option*> All() const
    {
        return {cut_option, sweep_option, target_option, trimmed_option, plot_option, cut_dxf_option, kerf_option,
                laser_step_option};
    }
    // The output files given, for CheckOutputs.
    void AddOutputs(std::vector<OutputFile>& outputs) const;
    // The sweep asked for, or why it cannot be run: a cut that cannot be
    // read, a target that is no resistance. Only when Requested().
    std::optional<std::string> Check(TrimRequest& request) const;
    // The kerf of the drawn shape's sweep, into `request`: --kerf needs
    // --continuum and a cell size, and must be a width a refinement draws
    // exactly (KerfSplit); the cell size and --laser-step (which needs it)
    // as well. Only when Requested().
    std::optional<std::string> CheckKerf(TrimRequest& request, std::optional<double> cell_size_um, bool continuum) const;
};

// What a cut is, for the end of the help text.
extern const char* const kTrimFooter;

}  // namespace karvento::cli
