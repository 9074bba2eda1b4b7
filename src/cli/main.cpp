// SPDX-License-Identifier: GPL-3.0-or-later
// karvento-solve: calculates the resistance of an arrangement file without
// the desktop program, with exactly the same calculation run.
//
// Exit codes: 0 success, 1 calculation refused (German reason on stderr) or
// no value for the drawn shape (--continuum), 2 bad arguments or malformed
// file, 3 an output could not be written, 4 the hot spot fails the power
// density limit (everything else done and written).
//
// Every output path is checked before anything is written: none may be
// empty, be the input file or be named twice, and each must be creatable
// (its temporary file beside it) before the calculation starts. Files are
// written whole or not at all.
//
// --png draws the drawing area as the desktop program shows it; the region
// and network views are written before the calculation (whatever its
// outcome), the equipotential and density views after a successful one.
//
// The figures of the current field (--figures, --cell-size, an operating
// point, --tcr1/--tcr2, --power-limit) follow the existing report lines on
// standard output; without them standard output is as it always was. Their
// values are checked before anything is written.
//
// The analyses on the analysis solver (a trim sweep with --cut, the
// continuum estimate with --continuum) also follow the report lines; their
// files are written after standard output. --large reads grids beyond the
// exact calculation's 101 x 62 cells, on which only these analyses run and
// the first line is R from the analysis solver.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/exact_film.hpp"
#include "cli/analysis_run.hpp"
#include "cli/continuum_outputs.hpp"
#include "cli/field_outputs.hpp"
#include "cli/figure_arguments.hpp"
#include "cli/large_grid.hpp"
#include "cli/outputs.hpp"
#include "cli/trim_arguments.hpp"
#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"
#include "model/report.hpp"

#ifdef KARVENTO_PNG
#include "cli/pictures.hpp"
#endif

namespace {

using namespace karvento;

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr int kExitOutput = 3;
constexpr int kExitLimitFailed = 4;

int CannotWrite(const std::string& what, const std::string& reason)
{
    std::cerr << "karvento-solve: cannot write " << Excerpt(what, 80) << ": " << reason << '\n';
    return kExitOutput;
}

// The arrangement of the file on a grid of the file's size, the last
// calculation, and the current field when an output needs it.
struct Job {
    Arrangement arrangement;
    GridGeometry grid;
    Solution solution;
    Film film;
    std::optional<cli::FieldFigures> figures;
};

// One line per grid corner in node order: x,y,node,potential.
std::string PotentialsCsv(const GridGeometry& g, const Solution& s)
{
    std::string csv = "x,y,node,potential\n";
    for (int y = 0; y <= g.ny; ++y) {
        for (int x = 0; x <= g.nx; ++x) {
            const int node = NodeIndex(g, x, y);
            csv += std::to_string(x) + ',' + std::to_string(y) + ',' + std::to_string(node) + ',' +
                   FormatC("%.18Lg", s.potential[node]) + '\n';
        }
    }
    return csv;
}

#ifdef KARVENTO_PNG
struct PngRequest {
    std::string path;
    cli::PictureRequest picture;
    int lines = 0;  // 0: the file's
};

// The picture module and the Qt application of a run that draws.
class Pictures {
public:
    // Loads the module and starts Qt (a QApplication when a chart is drawn);
    // false, and why, when the module cannot be loaded.
    bool Start(char* program, bool widgets, std::string& reason)
    {
        module_ = cli::LoadPicturesModule(reason);
        if (!module_) return false;
        session_ = module_->begin(program, widgets);
        return true;
    }
    ~Pictures()
    {
        if (module_) module_->end(session_);
    }
    const cli::PicturesModule* operator->() const { return module_; }

private:
    const cli::PicturesModule* module_ = nullptr;
    void* session_ = nullptr;
};

int WritePng(const Job& job, const PngRequest& png, const Pictures& pictures)
{
    const cli::PictureJob picture{&job.arrangement, &job.grid, &job.solution, job.figures ? &*job.figures : nullptr};
    if (const auto reason = pictures->write_view(picture, png.picture, png.path)) return CannotWrite(png.path, *reason);
    return 0;
}
#endif

// An argument error: one line, and where to find help.
int UsageError(const std::string& message)
{
    std::string line = message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::cerr << "karvento-solve: " << line << "\nRun 'karvento-solve --help' for the options.\n";
    return kExitUsage;
}

// A refusal by the analysis solver: one English line.
int Refused(const std::string& reason)
{
    std::cerr << "karvento-solve: " << reason << '\n';
    return kExitRefused;
}

int Run(int argc, char** argv)
{
    CLI::App app{"Calculates the resistance between the electrodes of a Karvento arrangement file (.kvt)."};
    app.set_version_flag("--version", "karvento-solve " KARVENTO_VERSION);
    app.footer(std::string(cli::kFiguresFooter) + "\n\n" + cli::kTrimFooter + "\n\n" + cli::kContinuumFooter);
    std::string file;
    std::string potentials_path;
    std::string density_path;
    app.add_option("FILE", file, "arrangement file")->required();
    auto* potentials_option =
        app.add_option("--potentials", potentials_path, "also write the potential of every grid corner as CSV");
    auto* density_option = app.add_option(
        "--density", density_path,
        "also write the current density and power of every cell as CSV: x,y,material,jx,jy,j,power (x, y from 0 at the left and "
        "bottom; jx to the right, jy upwards, j = |J|, in A per cell width; power in W; 1 A into the positive "
        "electrode)");
    cli::FigureArguments figure_arguments;
    figure_arguments.Add(app);
#ifdef KARVENTO_PNG
    PngRequest png;
    auto* png_option = app.add_option("--png", png.path, "also draw the drawing area as a PNG picture");
    app.add_option("--view", png.picture.view, "view for --png: regions (default), network, equipotentials or density")
        ->check(CLI::IsMember({"regions", "network", "equipotentials", "density"}))
        ->needs(png_option);
    app.add_flag("--dark", png.picture.dark, "dark colour scheme for --png")->needs(png_option);
    auto* lines_option =
        app.add_option("--lines", png.lines,
                       "equipotential lines for --png --view equipotentials: 5, 10, 15, 20 or 25 (default: the file's)")
            ->check(CLI::IsMember({5, 10, 15, 20, 25}))
            ->needs(png_option);
    auto* scale_option =
        app.add_option("--scale", png.picture.scale,
                       "colour scale for --png --view density: linear (default, from 0 to the largest |J|) or log "
                       "(the largest |J| and up to 4 decades below it)")
            ->check(CLI::IsMember({"linear", "log"}))
            ->needs(png_option);
#endif
    cli::TrimArguments trim_arguments;
#ifdef KARVENTO_PNG
    constexpr bool with_plot = true;
#else
    constexpr bool with_plot = false;
#endif
    trim_arguments.Add(app, with_plot);
    cli::ContinuumArguments continuum_arguments;
    continuum_arguments.Add(app);
    bool large = false;
    auto* large_option = app.add_flag("--large", large, cli::kLargeHelp)->group("Grids beyond 101 x 62 cells");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return UsageError(e.what());
    }

    std::vector<cli::OutputFile> outputs;
    if (potentials_option->count() > 0) outputs.push_back({"--potentials", potentials_path});
    if (density_option->count() > 0) outputs.push_back({"--density", density_path});
    bool density_view = false;
#ifdef KARVENTO_PNG
    if (png_option->count() > 0) outputs.push_back({"--png", png.path});
    if (lines_option->count() > 0 && png.picture.view != "equipotentials")
        return UsageError("--lines applies only to --view equipotentials");
    if (scale_option->count() > 0 && png.picture.view != "density")
        return UsageError("--scale applies only to --view density");
    density_view = png_option->count() > 0 && png.picture.view == "density";
#endif
    trim_arguments.AddOutputs(outputs);
    continuum_arguments.AddOutputs(outputs);
    if (const auto problem = cli::CheckOutputs(file, outputs)) return UsageError(*problem);
    const cli::FigureOptions figure_options = figure_arguments.Options();
    const bool kerf_given = trim_arguments.kerf_option->count() > 0;
    if (const auto problem = cli::CheckFigureOptions(figure_options, kerf_given)) return UsageError(*problem);
    cli::AnalysisRun analyses;
    if (const auto problem = cli::RequestAnalyses(trim_arguments, continuum_arguments, analyses))
        return UsageError(*problem);
    if (analyses.trim)
        if (const auto problem =
                trim_arguments.CheckKerf(*analyses.trim, figure_options.cell_size_um, continuum_arguments.Requested()))
            return UsageError(*problem);

    Job job;
    ArrangementFile read;
    try {
        read = ReadArrangementFile(file, large ? kLargeFileLimits : FileLimits{});
    } catch (const ArrangementError& e) {
        std::cerr << e.what() << '\n';
        if (!large)
            if (const auto hint = cli::LargeHint(file)) std::cerr << *hint << '\n';
        return kExitUsage;
    }
    // Beyond the exact calculation only the analysis solver runs.
    const bool exact = cli::FitsExactCalculation(read);
    if (exact) {
        job.arrangement = ToArrangement(read);
        job.grid = GeometryForGrid(read.columns, read.rows, read.raster);
        job.film = FilmOf(job.arrangement, job.grid.nx, job.grid.ny);
    } else {
        std::vector<const CLI::Option*> analysis_options = trim_arguments.All();
        for (const CLI::Option* option : continuum_arguments.All()) analysis_options.push_back(option);
        analysis_options.push_back(large_option);
        if (kerf_given) analysis_options.push_back(figure_arguments.cell_size_option);  // the kerf's unit
        if (const auto problem = cli::ExactOnlyOptionGiven(app, analysis_options, read)) return UsageError(*problem);
        job.film = cli::FilmOfFile(read);
        analyses.grid_r = true;
    }
    if (const auto problem = cli::CheckTcrFor(figure_options, job.film)) return UsageError(*problem);
    if (analyses.trim) {
        try {
            analyses.path = CutPath(job.film, analyses.trim->cut);
        } catch (const CutError& e) {
            return UsageError(e.what());
        }
    }
    // Every output can be created before any work starts.
    for (const cli::OutputFile& out : outputs)
        if (const auto reason = CheckWritable(out.path)) return CannotWrite(out.path, *reason);
    if (!exact) std::cerr << cli::BeyondExactNote(read) << '\n';
    const Solution& s = job.solution;

#ifdef KARVENTO_PNG
    // One Qt application for all pictures of the run.
    const bool plot = analyses.trim && !analyses.trim->plot_path.empty();
    Pictures pictures;
    if (std::string reason; (!png.path.empty() || plot) && !pictures.Start(argv[0], plot, reason))
        return CannotWrite(!png.path.empty() ? png.path : analyses.trim->plot_path, reason);
    if (png.lines != 0) job.arrangement.line_count = static_cast<std::uint16_t>(png.lines);
    if (!png.path.empty() && png.picture.view != "equipotentials" && !density_view)
        if (const int status = WritePng(job, png, pictures); status != 0) return status;
#endif

    // Beyond the exact calculation the same arrangements are refused.
    if (!exact)
        if (const auto refusal = cli::LargeGridRefusal(job.film)) return Refused(*refusal);
    if (exact) {
        const auto workspace = std::make_unique<CalcWorkspace>();
        const CalcOutcome outcome = Calculate(job.arrangement, job.grid, job.solution, *workspace);
        if (outcome != CalcOutcome::Success) {
            std::cerr << TerminalLines(OutcomeMessage(outcome)) << '\n';
            return kExitRefused;
        }
    }

    // The current field, when an output needs it; a refusal comes before
    // anything of this run is written.
    if (figure_options.Requested() || !density_path.empty() || density_view) {
        AnalysisResult<cli::FieldFigures> figures =
            cli::ComputeFieldFigures(job.film, CornerPotentials(s, job.film), figure_options);
        if (!figures) {
            std::cerr << "karvento-solve: " << EnglishText(figures.problem()) << '\n';
            return figures.problem() == AnalysisProblem::OutOfRange ? kExitUsage : kExitRefused;
        }
        job.figures = *figures;
    }
    // The analyses on the analysis solver, likewise before anything is written.
    if (const auto reason = cli::RunAnalyses(job.film, analyses)) return Refused(*reason);

    // The first line is R of the grid: from the exact calculation, or from
    // the analysis solver on a grid beyond it.
    std::string report = exact ? FormatC("%.18Lg", s.r_total) : FormatC("%.17g", analyses.r_grid);
    report += '\n' + TerminalLines(ResistanceMessage(exact ? s.r_total : analyses.r_grid)) + '\n';
    if (figure_options.Requested()) report += cli::FiguresReport(*job.figures, figure_options);
    report += cli::AnalysisReport(analyses);
    if (const auto reason = cli::WriteStandardOutput(report)) return CannotWrite("standard output", *reason);

    if (!potentials_path.empty())
        if (const auto reason = WriteFileAtomically(potentials_path, PotentialsCsv(job.grid, s)))
            return CannotWrite(potentials_path, *reason);
    if (!density_path.empty())
        if (const auto reason = WriteFileAtomically(density_path, cli::DensityCsv(job.film, job.figures->field)))
            return CannotWrite(density_path, *reason);
    if (const auto failure = cli::WriteAnalysisFiles(analyses, read)) return CannotWrite(failure->path, failure->reason);
#ifdef KARVENTO_PNG
    if (plot)
        if (const auto reason = pictures->write_trim_plot(*analyses.sweep, analyses.trim->target, analyses.trim->plot_path))
            return CannotWrite(analyses.trim->plot_path, *reason);
    if (!png.path.empty() && (png.picture.view == "equipotentials" || density_view))
        if (const int status = WritePng(job, png, pictures); status != 0) return status;
#endif
    // A continuum estimate asked for and not given is a refusal, after the
    // rest of the run; a failed power density limit is a failure.
    if (analyses.continuum)
        if (const auto reason = cli::ContinuumUnavailable(*analyses.continuum)) return Refused(*reason);
    if (job.figures && cli::LimitFailed(*job.figures)) return kExitLimitFailed;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "karvento-solve: internal error: " << e.what() << '\n';
        return kExitUsage;
    }
}
