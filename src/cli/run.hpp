// SPDX-License-Identifier: GPL-3.0-or-later
// One run on an arrangement file, shared by karvento-solve and the
// karvento-cli subcommands that read one (solve, density, trim, refine, report):
// the groups of options a command offers, and the run from the file to the
// report on standard output, the files written and the exit code.
//
// Every option is defined once, in its group (figure_arguments,
// picture_arguments, trim_arguments, continuum_outputs, pipeline_arguments
// and the few below); a command adds the groups it offers to its CLI11 app
// and the run does what was given. Outputs are checked before the file is
// read; the exact calculation runs (within 101 × 62 cells), then the
// current field and the analyses (self-heating among them); standard
// output is written, then the files, each whole or not at all.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "cli/continuum_outputs.hpp"
#include "cli/drawing_arguments.hpp"
#include "cli/figure_arguments.hpp"
#include "cli/heat_arguments.hpp"
#include "cli/picture_arguments.hpp"
#include "cli/pipeline_arguments.hpp"
#include "cli/trim_arguments.hpp"
#include "model/messages.hpp"

namespace karvento::cli {

struct RunArguments {
    std::string file;
    std::string potentials;  // --potentials OUT.csv
    std::string density;     // --density OUT.csv (--csv of the density command)
    std::string report;      // -o OUT.pdf of the report command
    // The report's title block (--project, --part, --revision, --author);
    // a field not given is the file's.
    std::optional<std::string> project, part, revision, author;
    bool large = false;      // --large
    FigureArguments figures;
    PictureArguments pictures;
    TrimArguments trim;
    ContinuumArguments continuum;
    HeatArguments heat;
    JsonArgument json;
    CheckArguments checks;
    DrawingArguments drawing;

    // The options, each group once; groups not added are not asked for.
    void AddFile(CLI::App& app);
    void AddPotentials(CLI::App& app);
    void AddDensityCsv(CLI::App& app, const std::string& name);
    void AddFigures(CLI::App& app, bool figures_flag);
    void AddPictures(CLI::App& app);
    void AddDensityPicture(CLI::App& app);
    void AddTrim(CLI::App& app, bool cut_required);
    void AddContinuum(CLI::App& app, bool implied);
    void AddLarge(CLI::App& app);
    // Self-heating: its group, the drive and the TCRs of the current-flow
    // group, and the temperature picture.
    void AddHeat(CLI::App& app);
    void AddJsonAndChecks(CLI::App& app);
    // FILE may be a drawing (karvento-cli): its options, and --cut-dxf with
    // the trim sweep.
    void AddDrawing(CLI::App& app);
    // -o OUT.pdf: the one-page report, with the view options of its picture.
    void AddReport(CLI::App& app);

    CLI::Option* potentials_option = nullptr;
    CLI::Option* density_option = nullptr;
    CLI::Option* large_option = nullptr;
    CLI::Option* report_option = nullptr;
    bool with_figures = false, with_pictures = false, with_trim = false, with_continuum = false, with_drawing = false,
         with_heat = false;
};

// The options of karvento-solve, which `karvento-cli solve` has as well:
// FILE, --potentials, --density, the current-flow figures, the picture, the
// trim sweep, the continuum estimate and --large (file_commands.cpp).
void AddSolveOptions(CLI::App& app, RunArguments& args);
// The end of their help: the figures, cuts and the continuum estimate.
std::string SolveFooter();

// The specified German report lines ("Bei der aktuellen Anordnung …
// R_ges = …") after the first line: as they are (karvento-solve), between
// two marker lines (karvento-cli solve), or left out.
enum class GermanReport { Plain, Delimited, None };

// The marker lines around the German report of karvento-cli solve.
extern const char* const kGermanReportStart;
extern const char* const kGermanReportEnd;

// How a program runs: its name starts every message ("karvento-solve",
// "karvento-cli trim"); `command` names it in the JSON.
struct RunStyle {
    std::string program;
    std::string command;
    Language refusals = Language::English;  // of a refused calculation, on standard error
    GermanReport report = GermanReport::None;
    bool nodes_in_json = false;             // "nodes" in the JSON
    bool trim_quality_columns = true;       // the trim quality's columns in the sweep CSV
};

// Runs what `args`, parsed by `app`, ask for; the exit code. `argv0` is the
// program's argv[0] (for Qt, when a picture is drawn).
int RunOnFile(const RunStyle& style, RunArguments& args, const CLI::App& app, char* argv0);

// An argument error: "PROGRAM: MESSAGE" on one line and where to find help;
// the exit code 2.
int UsageError(const std::string& program, const std::string& message);

}  // namespace karvento::cli
