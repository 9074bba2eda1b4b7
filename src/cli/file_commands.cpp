// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands of karvento-cli on an arrangement file: solve, density,
// trim, refine, heat and report. Each offers a part of karvento-solve's option groups,
// with --json and --check, and runs RunOnFile.
#include <string>

#include "cli/commands.hpp"
#include "cli/run.hpp"

namespace karvento::cli {

// Adds solve's option groups in a fixed order: the file, potentials, the density CSV named
// --density, figures, pictures, trim and continuum (both passed false here), and large. It sets no
// footer; callers that need one set it themselves.
void AddSolveOptions(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddPotentials(app);
    args.AddDensityCsv(app, "--density");
    args.AddFigures(app, true);
    args.AddPictures(app);
    args.AddTrim(app, false);
    args.AddContinuum(app, false);
    args.AddLarge(app);
}

// Joins the figures, trim and continuum footers with a blank line between each. The report command
// reuses it, so a change here shows in both helps.
std::string SolveFooter()
{
    return std::string(kFiguresFooter) + "\n\n" + kTrimFooter + "\n\n" + kContinuumFooter;
}

namespace {

// A subcommand on a file: the option groups it offers (`add`, which also
// sets the help's footer), --json and --check, and its run's style. The
// style is English on every stream.
class FileCommand final : public Subcommand {
public:
    using AddGroups = void (*)(CLI::App& app, RunArguments& args);

    // The program name in the run's style becomes, for example, "karvento-cli trim". The report
    // kind defaults to None and nodes in the JSON to false; of the six factories below, only solve
    // overrides them.
    FileCommand(const char* command, AddGroups add, GermanReport report = GermanReport::None, bool nodes = false)
        : add_(add)
    {
        style_.program = std::string("karvento-cli ") + command;
        style_.command = command;
        style_.report = report;
        style_.nodes_in_json = nodes;
    }
    // The order matters: `add_` sets the footer with app.footer(...), which replaces it. The check
    // footer is then appended to that text. Swapping the two steps would lose the check footer.
    void AddOptions(CLI::App& app) override
    {
        add_(app, args_);
        args_.AddJsonAndChecks(app);
        app.footer(app.get_footer() + "\n\n" + kCheckFooter);
    }
    // CLI11 writes parsed values into args_ through the references bound in AddOptions. Run must
    // therefore come after AddOptions and the parse, on the same object.
    int Run(const CLI::App& app, char* argv0) override { return RunOnFile(style_, args_, app, argv0); }

private:
    // One of the Add...Groups functions below; it decides which groups this subcommand offers and
    // sets its footer.
    AddGroups add_;
    // Fixed at construction and passed unchanged to every RunOnFile call.
    RunStyle style_;
    // Owns the variables the options are bound to, so it must outlive the CLI::App's parse.
    RunArguments args_;
};

// Solve adds the drawing group beyond AddSolveOptions. Its footer describes the German report
// between the start and end markers, which matches the GermanReport::Delimited style set in
// MakeSolveCommand.
void AddSolveGroups(CLI::App& app, RunArguments& args)
{
    AddSolveOptions(app, args);
    args.AddDrawing(app);
    app.footer("The first line is R in ohm; the report the desktop program shows follows, in German, between the "
               "lines '" +
               std::string(kGermanReportStart) + "' and '" + kGermanReportEnd +
               "'; everything after them is English.\n\n" + SolveFooter() + "\n\n" + kDrawingFooter);
}

// Density takes no trim, continuum or pictures groups. Its density CSV option is named --csv here,
// where solve names it --density.
void AddDensityGroups(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddFigures(app, false);
    args.AddDensityCsv(app, "--csv");
    args.AddDensityPicture(app);
    app.footer("The first line is R in ohm, the figures follow. With --power-limit a peak power density above the "
               "limit exits with 4.\n\n" +
               std::string(kFiguresFooter));
}

// Trim is the only command that calls AddTrim with true; the others pass false.
void AddTrimGroups(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddTrim(app, true);
    args.AddContinuum(app, false);
    args.AddLarge(app);
    args.AddDrawing(app);
    app.footer("The first line is R in ohm of the uncut arrangement, the summary of the sweep follows; with "
               "--continuum the sweep of the drawn shape and the continuum estimate follow it.\n\n" +
               std::string(kTrimFooter) + "\n\n" + kContinuumFooter + "\n\n" + kDrawingFooter);
}

// Refine is the only command that calls AddContinuum with true.
void AddRefineGroups(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddContinuum(app, true);
    args.AddLarge(app);
    args.AddDrawing(app);
    app.footer("The first line is R in ohm of the grid as drawn, the levels and the estimate follow.\n\n" +
               std::string(kContinuumFooter) + "\n\n" + kDrawingFooter);
}

// Report shares SolveFooter with solve but offers no potentials, pictures, large or drawing
// groups.
void AddReportGroups(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddReport(app);
    args.AddFigures(app, false);
    args.AddTrim(app, false);
    args.AddContinuum(app, false);
    app.footer("The first line is R in ohm; the report (German, A4; a second page when the content needs one) goes to the PDF file of -o. It always "
               "shows the hot spots and the power shares; an operating point and a cell size add the figures in "
               "physical units and a scale bar, --cut the trim sweep with its chart and a table of the cut, "
               "--continuum the continuum estimate, and both the sweep of the drawn shape beside the grid's.\n\n" +
               SolveFooter());
}

// Heat offers only the file and the self-heating group; its drive and TCR options come through
// AddHeat.
void AddHeatGroups(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddHeat(app);
    app.footer("The first line is R in ohm of the grid (the exact calculation, the pastes at their reference "
               "temperature); the steady state of self-heating at the drive follows.\n\n" +
               std::string(kHeatFooter));
}

}  // namespace

// Solve is the only command that gets the delimited German report and node data in its JSON.
std::unique_ptr<Subcommand> MakeSolveCommand()
{
    return std::make_unique<FileCommand>("solve", AddSolveGroups, GermanReport::Delimited, true);
}
// The remaining commands use the constructor's defaults: no German report and no nodes in the
// JSON.
std::unique_ptr<Subcommand> MakeDensityCommand() { return std::make_unique<FileCommand>("density", AddDensityGroups); }
std::unique_ptr<Subcommand> MakeTrimCommand() { return std::make_unique<FileCommand>("trim", AddTrimGroups); }
std::unique_ptr<Subcommand> MakeRefineCommand() { return std::make_unique<FileCommand>("refine", AddRefineGroups); }
std::unique_ptr<Subcommand> MakeHeatCommand() { return std::make_unique<FileCommand>("heat", AddHeatGroups); }
std::unique_ptr<Subcommand> MakeReportCommand() { return std::make_unique<FileCommand>("report", AddReportGroups); }

}  // namespace karvento::cli
