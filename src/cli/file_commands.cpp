// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands of karvento-cli on an arrangement file: solve, density,
// trim and refine. Each offers a part of karvento-solve's option groups,
// with --json and --check, and runs RunOnFile.
#include <string>

#include "cli/commands.hpp"
#include "cli/run.hpp"

namespace karvento::cli {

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

    FileCommand(const char* command, AddGroups add, GermanReport report = GermanReport::None, bool nodes = false)
        : add_(add)
    {
        style_.program = std::string("karvento-cli ") + command;
        style_.command = command;
        style_.report = report;
        style_.nodes_in_json = nodes;
    }
    void AddOptions(CLI::App& app) override
    {
        add_(app, args_);
        args_.AddJsonAndChecks(app);
        app.footer(app.get_footer() + "\n\n" + kCheckFooter);
    }
    int Run(const CLI::App& app, char* argv0) override { return RunOnFile(style_, args_, app, argv0); }

private:
    AddGroups add_;
    RunStyle style_;
    RunArguments args_;
};

void AddSolveGroups(CLI::App& app, RunArguments& args)
{
    AddSolveOptions(app, args);
    app.footer("The first line is R in ohm; the report the desktop program shows follows, in German, between the "
               "lines '" +
               std::string(kGermanReportStart) + "' and '" + kGermanReportEnd +
               "'; everything after them is English.\n\n" + SolveFooter());
}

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

void AddTrimGroups(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddTrim(app, true);
    args.AddLarge(app);
    app.footer("The first line is R in ohm of the uncut arrangement, the summary of the sweep follows.\n\n" +
               std::string(kTrimFooter));
}

void AddRefineGroups(CLI::App& app, RunArguments& args)
{
    args.AddFile(app);
    args.AddContinuum(app, true);
    args.AddLarge(app);
    app.footer("The first line is R in ohm of the grid as drawn, the levels and the estimate follow.\n\n" +
               std::string(kContinuumFooter));
}

}  // namespace

std::unique_ptr<Subcommand> MakeSolveCommand()
{
    return std::make_unique<FileCommand>("solve", AddSolveGroups, GermanReport::Delimited, true);
}
std::unique_ptr<Subcommand> MakeDensityCommand() { return std::make_unique<FileCommand>("density", AddDensityGroups); }
std::unique_ptr<Subcommand> MakeTrimCommand() { return std::make_unique<FileCommand>("trim", AddTrimGroups); }
std::unique_ptr<Subcommand> MakeRefineCommand() { return std::make_unique<FileCommand>("refine", AddRefineGroups); }

}  // namespace karvento::cli
