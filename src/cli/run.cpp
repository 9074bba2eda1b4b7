// SPDX-License-Identifier: GPL-3.0-or-later
// The run of karvento-solve and of karvento-cli's subcommands on a file.
//
// Exit codes: 0 success, 1 calculation refused or no value for the drawn
// shape (--continuum), 2 bad arguments or malformed file, 3 an output could
// not be written, 4 a check (karvento-cli) or a power limit failed (the
// outputs are written all the same).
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
// The first line is R for the file's pastes (sheet1 and sheet2): the
// calculation's R, which is for material 1 at 1 ohm per square, times
// sheet1. Every resistance, voltage and power reported is for those pastes.
//
// The figures of the current field (--figures, --cell-size, an operating
// point, --tcr1/--tcr2, --power-limit) follow the report lines on standard
// output; without them standard output is as it always was. Their values
// are checked before anything is written. An operating point without
// --cell-size takes the file's cell size (pitch) when it gives one.
//
// The analyses on the analysis solver (a trim sweep with --cut, the
// continuum estimate with --continuum, self-heating) also follow the report
// lines; their files are written after standard output. Thermal runaway at
// the drive exits with 1 after everything that exists is written. --large reads grids beyond the
// exact calculation's 101 x 62 cells, on which only these analyses run and
// the first line is R from the analysis solver.
#include "cli/run.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/exact_film.hpp"
#include "cli/analysis_run.hpp"
#include "cli/field_outputs.hpp"
#include "cli/heat_outputs.hpp"
#include "cli/json_output.hpp"
#include "cli/large_grid.hpp"
#include "cli/outputs.hpp"
#include "io/geometry_refine.hpp"
#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"
#include "model/report.hpp"

namespace karvento::cli {

namespace {

bool Given(const CLI::Option* option) { return option != nullptr && option->count() > 0; }

int CannotWrite(const RunStyle& style, const std::string& what, const std::string& reason)
{
    std::cerr << style.program << ": cannot write " << Excerpt(what, 80) << ": " << reason << '\n';
    return kExitOutput;
}

// A refusal by the analysis solver: one English line.
int Refused(const RunStyle& style, const std::string& reason)
{
    std::cerr << style.program << ": " << reason << '\n';
    return kExitRefused;
}

// A refused calculation: karvento-solve's German lines as they always were,
// or one English line.
int CalculationRefused(const RunStyle& style, CalcOutcome outcome, const Solution& solution)
{
    if (style.refusals == Language::German) {
        std::cerr << TerminalLines(OutcomeMessage(outcome, solution)) << '\n';
        return kExitRefused;
    }
    std::string line = OutcomeMessage(outcome, solution, Language::English);
    std::string joined;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (line[k] != '\r') joined += line[k];
        else if (!joined.empty() && joined.back() != ' ') joined += ' ';
    }
    return Refused(style, joined);
}

// The arrangement of the file on a grid of the file's size, the last
// calculation, and the current field when an output needs it.
struct Job {
    Arrangement arrangement;
    GridGeometry grid;
    Solution solution;
    Film film;
    std::optional<FieldFigures> figures;
    FigureOptions figure_options;
    std::optional<double> cell_size_um;  // --cell-size or the file's, for the pictures' scale
    std::optional<TemperaturePicture> temperature;  // a steady state of self-heating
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
// The picture module and the Qt application of a run that draws.
class Pictures {
public:
    // Loads the module and starts Qt (a QApplication when a chart is drawn);
    // false, and why, when the module cannot be loaded.
    bool Start(char* program, bool widgets, std::string& reason)
    {
        module_ = LoadPicturesModule(reason);
        if (!module_) return false;
        session_ = module_->begin(program, widgets);
        return true;
    }
    ~Pictures()
    {
        if (module_) module_->end(session_);
    }
    const PicturesModule* operator->() const { return module_; }

private:
    const PicturesModule* module_ = nullptr;
    void* session_ = nullptr;
};

// The picture in `format`, when it is asked for.
int WritePicture(const RunStyle& style, const Job& job, const PngRequest& png, PictureFormat format,
                 const Pictures& pictures)
{
    const std::string& path = png.Path(format);
    if (path.empty()) return 0;
    const PictureJob picture{&job.arrangement, &job.grid, &job.solution, job.figures ? &*job.figures : nullptr,
                             &job.figure_options, job.cell_size_um, job.temperature ? &*job.temperature : nullptr};
    PictureRequest request = png.picture;
    request.format = format;
    if (const auto reason = pictures->write_view(picture, request, path)) return CannotWrite(style, path, *reason);
    return 0;
}

// The SVG and PDF pictures, when they are asked for.
int WriteVectorPictures(const RunStyle& style, const Job& job, const PngRequest& png, const Pictures& pictures)
{
    if (const int status = WritePicture(style, job, png, PictureFormat::Svg, pictures); status != 0) return status;
    return WritePicture(style, job, png, PictureFormat::Pdf, pictures);
}
#endif

// Which quantities of --check the run will know.
std::array<bool, kQuantityCount> WillMeasure(const FigureOptions& figures, const AnalysisRun& analyses, bool heat)
{
    std::array<bool, kQuantityCount> will{};
    will[static_cast<int>(Quantity::R)] = true;
    will[static_cast<int>(Quantity::RContinuum)] = analyses.continuum_options.has_value();
    will[static_cast<int>(Quantity::RError)] = analyses.continuum_options.has_value();
    will[static_cast<int>(Quantity::RTrimmed)] = analyses.trim.has_value();
    will[static_cast<int>(Quantity::JMax)] = figures.Physical();
    will[static_cast<int>(Quantity::PdMax)] = figures.Physical();
    will[static_cast<int>(Quantity::JAvg)] = figures.Physical();
    will[static_cast<int>(Quantity::PdAvg)] = figures.Physical();
    will[static_cast<int>(Quantity::Tcr)] = figures.tcr1_ppm || figures.tcr2_ppm;
    will[static_cast<int>(Quantity::RHot)] = heat;
    will[static_cast<int>(Quantity::TMax)] = heat;
    will[static_cast<int>(Quantity::Uniformity)] = heat;
    for (Quantity q : {Quantity::NoiseDb, Quantity::TipFactor, Quantity::Depth})
        will[static_cast<int>(q)] = analyses.trim.has_value();
    return will;
}

Measured MeasuredOf(double r, const Job& job, const AnalysisRun& analyses, const HeatRun& heat)
{
    Measured m;
    At(m, Quantity::R) = r;
    if (analyses.continuum) {
        At(m, Quantity::RContinuum) = analyses.continuum->estimate.r;
        At(m, Quantity::RError) = analyses.continuum->estimate.error;
    }
    if (analyses.sweep) {
        At(m, Quantity::RTrimmed) = analyses.sweep->steps.empty() ? analyses.sweep->r0 : analyses.sweep->steps.back().r;
        // The last step's quality; the uncut film's when nothing is cut.
        const SweepStep* last = analyses.sweep->steps.empty() ? nullptr : &analyses.sweep->steps.back();
        At(m, Quantity::NoiseDb) = last ? last->noise_db : 0.0;
        At(m, Quantity::TipFactor) = last ? last->tip_factor : 1.0;
        At(m, Quantity::Depth) = last ? last->depth : 0.0;
    }
    if (job.figures && job.figures->physical) {
        At(m, Quantity::JMax) = job.figures->physical->peak_current_density_a_per_mm;
        At(m, Quantity::PdMax) = job.figures->physical->peak_power_density_w_per_mm2;
        if (const auto& averaged = job.figures->physical->averaged) {
            At(m, Quantity::JAvg) = averaged->current_density_a_per_mm;
            At(m, Quantity::PdAvg) = averaged->power_density_w_per_mm2;
        } else {
            WhyUnknown(m, Quantity::JAvg) = WhyUnknown(m, Quantity::PdAvg) =
                "no averaged peak: " + AveragedUnavailableText(job.figures->averaged ? &*job.figures->averaged : nullptr,
                                                                Language::English);
        }
    }
    if (job.figures && job.figures->layout_tcr_ppm) At(m, Quantity::Tcr) = *job.figures->layout_tcr_ppm;
    if (heat.result.state) {
        At(m, Quantity::RHot) = heat.result.state->resistance_ohm;
        At(m, Quantity::TMax) = heat.film->t_max_c;
        At(m, Quantity::Uniformity) = heat.film->uniformity;
    }
    return m;
}

}  // namespace

const char* const kGermanReportStart = "--- report of the desktop program (German) ---";
const char* const kGermanReportEnd = "--- end of report ---";

void RunArguments::AddFile(CLI::App& app) { app.add_option("FILE", file, "arrangement file")->required(); }

void RunArguments::AddPotentials(CLI::App& app)
{
    potentials_option = app.add_option("--potentials", potentials, "also write the potential of every grid corner as CSV")
                            ->type_name("OUT.csv");
}

void RunArguments::AddDensityCsv(CLI::App& app, const std::string& name)
{
    density_option = app.add_option(
                            name, density,
                            "also write the current density and power of every cell as CSV: x,y,material,jx,jy,j,power "
                            "(x, y from 0 at the left and bottom; jx to the right, jy upwards, j = |J|, in A per cell "
                            "width; power in W; 1 A into the positive electrode)")
                         ->type_name("OUT.csv");
}

void RunArguments::AddFigures(CLI::App& app, bool figures_flag)
{
    figures.Add(app, figures_flag);
    with_figures = true;
}

void RunArguments::AddPictures(CLI::App& app)
{
    pictures.Add(app);
    with_pictures = kCanDraw;
}

void RunArguments::AddDensityPicture(CLI::App& app)
{
    pictures.AddDensityOnly(app);
    with_pictures = kCanDraw;
}

void RunArguments::AddTrim(CLI::App& app, bool cut_required)
{
    trim.Add(app, kCanDraw, cut_required);
    with_trim = true;
}

void RunArguments::AddContinuum(CLI::App& app, bool implied)
{
    continuum.Add(app, implied);
    with_continuum = true;
}

void RunArguments::AddLarge(CLI::App& app)
{
    large_option = app.add_flag("--large", large, kLargeHelp)->group("Grids beyond 101 x 62 cells");
}

void RunArguments::AddHeat(CLI::App& app)
{
    const std::string group = "Self-heating";
    figures.AddOperatingPoint(app, group);
    figures.AddTcr(app, group, "; each cell's sheet resistance follows its temperature (default 0)");
    heat.Add(app);
    pictures.AddTemperature(app);
    with_pictures = kCanDraw;
    with_heat = true;
}

void RunArguments::AddDrawing(CLI::App& app)
{
    drawing.Add(app);
    if (with_trim) trim.AddCutDxf(app);
    with_drawing = true;
}

void RunArguments::AddReport(CLI::App& app)
{
    report_option = app.add_option("-o,--output", report,
                                   "the report (German, A4): title block, R, pastes, cell size and "
                                   "dimensions, the picture of the view, the current flow and, when asked for, the "
                                   "trim sweep and the continuum estimate")
                        ->type_name("OUT.pdf")
                        ->required();
    app.add_option("--project", project, "the project in the report's title block (default: the file's 'project' line)")
        ->type_name("TEXT");
    app.add_option("--part", part, "the part in the title block (default: the file's 'part' line)")->type_name("TEXT");
    app.add_option("--revision", revision, "the revision in the title block (default: the file's 'revision' line)")
        ->type_name("TEXT");
    app.add_option("--author", author, "the author in the title block (default: the file's 'author' line)")
        ->type_name("TEXT");
    pictures.AddViewOnly(app);
    with_pictures = kCanDraw;
}

void RunArguments::AddJsonAndChecks(CLI::App& app)
{
    json.Add(app);
    checks.Add(app);
}

int UsageError(const std::string& program, const std::string& message)
{
    std::string line = message;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::cerr << program << ": " << line << "\nRun '" << program << " --help' for the options.\n";
    return kExitUsage;
}

int RunOnFile(const RunStyle& style, RunArguments& args, const CLI::App& app, char* argv0)
{
    const auto usage_error = [&](const std::string& message) { return UsageError(style.program, message); };
    const std::string& file = args.file;
    [[maybe_unused]] PngRequest& png = args.pictures.png;

    // 1. What is asked for, checked before the file is read.
    std::vector<OutputFile> outputs;
    if (Given(args.potentials_option)) outputs.push_back({"--potentials", args.potentials});
    if (Given(args.density_option)) outputs.push_back({args.density_option->get_name(), args.density});
    const bool with_report = Given(args.report_option);
    if (with_report && !kCanDraw) return usage_error("the report needs the drawing code, which this build lacks (no Qt)");
    if (with_report) {
        // The report is a PDF: a name with another ending is a mistake.
        std::string ending = std::filesystem::path(args.report).extension().string();
        for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!ending.empty() && ending != ".pdf")
            return usage_error("--output " + Excerpt(args.report, 80) + ": the report is a PDF; name it .pdf");
        outputs.push_back({"--output", args.report});
    }
    if (args.with_pictures) {
        args.pictures.AddOutputs(outputs);
        if (const auto problem = args.pictures.Check()) return usage_error(*problem);
    }
    const bool density_view = args.with_pictures && args.pictures.Density();
    if (args.with_trim) args.trim.AddOutputs(outputs);
    if (args.with_continuum) args.continuum.AddOutputs(outputs);
    if (args.with_heat) args.heat.AddOutputs(outputs);
    args.json.AddOutputs(outputs);
    if (const auto problem = CheckOutputs(file, outputs)) return usage_error(*problem);
    Job job;
    job.figure_options = args.with_figures ? args.figures.Options() : FigureOptions{};
    FigureOptions& figure_options = job.figure_options;
    AnalysisRun analyses;
    analyses.trim_quality_columns = style.trim_quality_columns;
    if (const auto problem = RequestAnalyses(args.trim, args.continuum, analyses)) return usage_error(*problem);
    if (const auto problem = args.checks.Parse()) return usage_error(*problem);
    const bool drawing = args.with_drawing && DrawingKindOf(file).has_value();

    // 2. The file, on the exact calculation's grid or, beyond it, as a film
    //    for the analysis solver alone.
    //    A drawing is rasterised at its pitch; its levels of refinement are
    //    rasterised anew.
    ArrangementFile read;
    Imported imported;
    if (drawing) {
        if (const auto problem = ImportForRun(file, args.drawing, argv0, imported)) {
            std::cerr << style.program << ": " << *problem << '\n';
            return kExitUsage;
        }
        read = imported.file;
        analyses.refine_drawing = [&imported](const RefinementOptions& options, const LevelFinished& level_done,
                                              std::stop_token stop) {
            return RefineDrawing(imported.layout, imported.grid, FileConductances(imported.file), options, level_done,
                                 stop);
        };
        analyses.pitch_um = imported.grid.cell;
        analyses.origin = {imported.grid.x0, imported.grid.y0};
    } else {
        try {
            read = ReadArrangementFile(file, args.large ? kLargeFileLimits : FileLimits{});
        } catch (const ArrangementError& e) {
            std::cerr << e.what() << '\n';
            if (!args.large && args.large_option != nullptr)
                if (const auto hint = LargeHint(file, style.program)) std::cerr << *hint << '\n';
            return kExitUsage;
        }
    }
    // The file's cell size stands in for --cell-size at an operating point.
    if (!figure_options.cell_size_um && figure_options.operating_point && read.pitch_um)
        figure_options.cell_size_um = static_cast<double>(*read.pitch_um);
    const bool kerf_given = Given(args.trim.kerf_option);
    if (const auto problem = CheckFigureOptions(figure_options, kerf_given)) return usage_error(*problem);
    if (analyses.trim) {
        // The kerf is in µm: the cell size given (--cell-size, --pitch), else the file's.
        std::optional<double> kerf_unit = figure_options.cell_size_um;
        if (!kerf_unit && args.with_drawing && args.drawing.pitch > 0) kerf_unit = args.drawing.pitch;
        if (!kerf_unit && read.pitch_um) kerf_unit = static_cast<double>(*read.pitch_um);
        if (const auto problem = args.trim.CheckKerf(*analyses.trim, kerf_unit, analyses.continuum_options.has_value()))
            return usage_error(*problem);
    }
    job.cell_size_um = figure_options.cell_size_um;
    if (!job.cell_size_um && read.pitch_um) job.cell_size_um = static_cast<double>(*read.pitch_um);
    if (const auto problem = args.checks.Unavailable(WillMeasure(figure_options, analyses, args.with_heat)))
        return usage_error(*problem);
    // Self-heating at the file's cell size unless --pitch says otherwise.
    HeatRun heat;
    if (args.with_heat) {
        const FigureOptions drive = args.figures.Options();
        const double pitch = read.pitch_um ? static_cast<double>(*read.pitch_um) : static_cast<double>(kStartupPitchUm);
        if (const auto problem = args.heat.Check(drive.operating_point, drive.tcr1_ppm, drive.tcr2_ppm, pitch, read.substrate,
                                                 heat.request))
            return usage_error(*problem);
        job.cell_size_um = heat.request.input.cell_size_um;
    }
    // Resistances, voltages and powers are those of the file's pastes.
    analyses.sheet1 = static_cast<double>(read.sheet1);
    // The cut's DXF is in µm: the cell size given, else the file's.
    if (!drawing) analyses.origin = {read.origin_x_um, read.origin_y_um};   // where an imported file's grid lay
    if (args.with_drawing && !drawing) {
        analyses.pitch_um = args.drawing.pitch > 0 ? args.drawing.pitch : read.pitch_um ? static_cast<double>(*read.pitch_um) : 0;
        if (analyses.trim && !analyses.trim->cut_dxf_path.empty() && !(analyses.pitch_um > 0))
            return usage_error("--cut-dxf needs the cell size: --pitch UM, or a pitch line in the file");
    }
    const bool exact = FitsExactCalculation(read);
    if (exact) {
        job.arrangement = ToArrangement(read);
        job.grid = GeometryForGrid(read.columns, read.rows, read.raster);
        job.film = FilmOf(job.arrangement, job.grid.nx, job.grid.ny);
    } else {
        std::vector<const CLI::Option*> analysis_options = args.trim.All();
        for (const CLI::Option* option : args.continuum.All()) analysis_options.push_back(option);
        for (const CLI::Option* option : {args.large_option, args.json.option, args.checks.option})
            analysis_options.push_back(option);
        for (const CLI::Option* option : args.drawing.All()) analysis_options.push_back(option);
        if (kerf_given) analysis_options.push_back(args.figures.cell_size_option);  // the kerf's unit
        if (const auto problem = ExactOnlyOptionGiven(app, analysis_options, read)) return usage_error(*problem);
        job.film = FilmOfFile(read);
        analyses.grid_r = true;
    }
    if (const auto problem = CheckTcrFor(figure_options, job.film)) return usage_error(*problem);
    if (analyses.trim) {
        try {
            analyses.path = CutPath(job.film, analyses.trim->cut);
        } catch (const CutError& e) {
            return usage_error(e.what());
        }
    }
    // Every output can be created before any work starts.
    for (const OutputFile& out : outputs)
        if (const auto reason = CheckWritable(out.path)) return CannotWrite(style, out.path, *reason);
    if (!exact) std::cerr << BeyondExactNote(read, style.program) << '\n';
    const Solution& s = job.solution;

#ifdef KARVENTO_PNG
    // One Qt application for all pictures of the run.
    const bool plot = analyses.trim && !analyses.trim->plot_path.empty();
    Pictures pictures;
    const bool draw = args.with_pictures && args.pictures.Requested();
    if (std::string reason; (draw || plot || with_report) && !pictures.Start(argv0, plot || with_report, reason)) {
        std::string path = analyses.trim ? analyses.trim->plot_path : std::string();
        for (const PictureFormat format : {PictureFormat::Pdf, PictureFormat::Svg, PictureFormat::Png})
            if (!png.Path(format).empty()) path = png.Path(format);
        return CannotWrite(style, with_report ? args.report : path, reason);
    }
    if (png.lines != 0) job.arrangement.line_count = static_cast<std::uint16_t>(png.lines);
    if (!args.pictures.AfterCalculation())
        if (const int status = WritePicture(style, job, png, PictureFormat::Png, pictures); status != 0) return status;
#else
    (void)argv0;
#endif

    // 3. The exact calculation; beyond it, the same arrangements are refused.
    if (!exact)
        if (const auto refusal = LargeGridRefusal(job.film)) return Refused(style, *refusal);
    if (exact) {
        const auto workspace = std::make_unique<CalcWorkspace>();
        const CalcOutcome outcome = Calculate(job.arrangement, job.grid, job.solution, *workspace);
        if (outcome != CalcOutcome::Success) {
            const int refused = CalculationRefused(style, outcome, job.solution);
#ifdef KARVENTO_PNG
            // The vector pictures of a view that needs no result, without R.
            if (!args.pictures.AfterCalculation())
                if (const int status = WriteVectorPictures(style, job, png, pictures); status != 0) return status;
#endif
            return refused;
        }
    }

    // 4. The current field, when an output needs it; a refusal comes before
    //    anything of this run is written.
    if (figure_options.Requested() || !args.density.empty() || density_view || with_report) {
        AnalysisResult<FieldFigures> figures = ComputeFieldFigures(job.film, CornerPotentials(s, job.film), figure_options, read.sheet1);
        if (!figures) {
            std::cerr << style.program << ": " << EnglishText(figures.problem()) << '\n';
            return figures.problem() == AnalysisProblem::OutOfRange ? kExitUsage : kExitRefused;
        }
        job.figures = *figures;
    }
    // 5. The analyses on the analysis solver, likewise before anything is
    //    written; self-heating on the pastes' own sheet resistances.
    if (const auto reason = RunAnalyses(job.film, analyses)) return Refused(style, *reason);
    if (args.with_heat) {
        if (const auto refused = RunHeat(FilmAtPastes(job.arrangement, job.grid.nx, job.grid.ny), heat)) {
            if (refused->exit_code == kExitUsage) return usage_error(refused->reason);
            return Refused(style, refused->reason);
        }
    }

    // 6. Standard output: the first line is R of the grid for the file's
    //    pastes, from the exact calculation or from the analysis solver on a
    //    grid beyond it.
    const Extended r_exact = exact ? PhysicalResistance(job.arrangement, s.r_total) : 0;
    const double r_first = exact ? static_cast<double>(r_exact) : analyses.r_grid;
    std::string report = exact ? FormatC("%.18Lg", r_exact) : FormatC("%.17g", analyses.r_grid);
    report += '\n';
    const std::string german = TerminalLines(ResistanceMessage(exact ? r_exact : analyses.r_grid)) + '\n';
    if (style.report == GermanReport::Plain) report += german;
    if (style.report == GermanReport::Delimited)
        report += std::string(kGermanReportStart) + '\n' + german + kGermanReportEnd + '\n';
    if (figure_options.Requested()) report += FiguresReport(*job.figures, figure_options);
    report += AnalysisReport(analyses);
    if (args.with_heat) report += HeatReport(heat);

    const std::vector<CheckOutcome> outcomes = Evaluate(args.checks.checks, MeasuredOf(r_first, job, analyses, heat));
    std::vector<std::string> failures;
    for (const CheckOutcome& o : outcomes) {
        if (o.pass) report += OutcomeLine(o) + '\n';
        else failures.push_back(OutcomeLine(o));
    }
    if (job.figures && LimitFailed(*job.figures))
        failures.push_back(LimitFailureLine(*job.figures->physical, *figure_options.power_limit_w_per_mm2));
    if (args.with_heat)
        if (auto line = HeatLimitLine(heat)) failures.push_back(std::move(*line));

    std::string json;
    if (args.json.Requested()) {
        Json doc = JsonHead(style.command, file, r_first, exact, read);
        if (style.nodes_in_json) doc["nodes"] = NodeCount(read.columns, read.rows);
        if (job.figures && figure_options.Requested()) doc["figures"] = FiguresJson(*job.figures, figure_options);
        if (analyses.sweep) AddSweep(doc, *analyses.trim, *analyses.sweep, analyses.shape_sweep ? &*analyses.shape_sweep : nullptr);
        if (analyses.continuum) AddContinuum(doc, *analyses.continuum, *analyses.continuum_options);
        if (args.with_heat) AddHeat(doc, heat);
        if (with_report) doc["report"] = args.report;
        if (!outcomes.empty()) doc["checks"] = ChecksJson(outcomes);
        json = JsonText(doc);
    }
    if (const auto reason = WriteStandardOutput(args.json.ToStandardOutput() ? json : report))
        return CannotWrite(style, "standard output", *reason);

    // 7. The files.
    if (!args.potentials.empty())
        if (const auto reason = WriteFileAtomically(args.potentials, PotentialsCsv(job.grid, s)))
            return CannotWrite(style, args.potentials, *reason);
    if (!args.density.empty())
        if (const auto reason = WriteFileAtomically(args.density, DensityCsv(job.film, job.figures->field)))
            return CannotWrite(style, args.density, *reason);
    if (const auto failure = WriteAnalysisFiles(analyses, read)) return CannotWrite(style, failure->path, failure->reason);
    const HeatState* hot = heat.result.state ? &*heat.result.state : nullptr;
    if (hot && !heat.request.temperature_path.empty())
        if (const auto reason = WriteFileAtomically(heat.request.temperature_path,
                                                    TemperatureCsv(job.film, *hot, heat.request.input.cell_size_um)))
            return CannotWrite(style, heat.request.temperature_path, *reason);
    if (heat.sweep)
        if (const auto reason = WriteFileAtomically(heat.request.sweep->path, PowerSweepCsv(*heat.sweep)))
            return CannotWrite(style, heat.request.sweep->path, *reason);
    if (args.json.Requested() && !args.json.ToStandardOutput())
        if (const auto reason = WriteFileAtomically(args.json.path, json)) return CannotWrite(style, args.json.path, *reason);
#ifdef KARVENTO_PNG
    if (plot)
        if (const auto reason = pictures->write_trim_plot(*analyses.sweep, analyses.trim->target, analyses.trim->plot_path))
            return CannotWrite(style, analyses.trim->plot_path, *reason);
    // The temperature view needs a steady state: none at runaway.
    if (hot && heat.film)
        job.temperature = TemperaturePicture{&hot->temperature_c, heat.film->t_max_column, heat.film->t_max_row};
    if (!args.pictures.Temperature() || job.temperature) {
        if (args.pictures.AfterCalculation())
            if (const int status = WritePicture(style, job, png, PictureFormat::Png, pictures); status != 0) return status;
        if (const int status = WriteVectorPictures(style, job, png, pictures); status != 0) return status;
    }
    if (with_report) {
        const ReportJob page{{&job.arrangement, &job.grid, &job.solution, job.figures ? &*job.figures : nullptr,
                              &job.figure_options, job.cell_size_um},
                             {args.project.value_or(read.title.project), args.part.value_or(read.title.part),
                              args.revision.value_or(read.title.revision), args.author.value_or(read.title.author)},
                             png.picture,
                             file,
                             analyses.trim ? &*analyses.trim : nullptr,
                             analyses.sweep ? &*analyses.sweep : nullptr,
                             analyses.continuum ? &*analyses.continuum : nullptr,
                             analyses.shape_sweep ? &*analyses.shape_sweep : nullptr};
        if (const auto reason = pictures->write_report(page, args.report)) return CannotWrite(style, args.report, *reason);
    }
#endif

    // 8. What failed: one line each; runaway before the checks; a continuum
    //    estimate asked for and not given is a refusal.
    if (heat.runaway()) {
        std::cerr << style.program << ": " << RunawayLine(heat) << '\n';
        return kExitRefused;
    }
    for (const std::string& line : failures) std::cerr << style.program << ": " << line << '\n';
    if (analyses.continuum)
        if (const auto reason = ContinuumUnavailable(*analyses.continuum)) return Refused(style, *reason);
    return failures.empty() ? 0 : kExitCheck;
}

}  // namespace karvento::cli
