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

// The subcommands' style: English on every stream.
RunStyle StyleOf(const char* command)
{
    RunStyle style;
    style.program = std::string("karvento-cli ") + command;
    style.command = command;
    return style;
}

class SolveCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        AddSolveOptions(app, args_);
        args_.AddDrawing(app);
        args_.AddJsonAndChecks(app);
        app.footer("The first line is R in ohm; the report the desktop program shows follows, in German, between "
                   "the lines '" +
                   std::string(kGermanReportStart) + "' and '" + kGermanReportEnd +
                   "'; everything after them is English.\n\n" + SolveFooter() + "\n\n" + kDrawingFooter + "\n\n" +
                   kCheckFooter);
    }
    int Run(const CLI::App& app, char* argv0) override
    {
        RunStyle style = StyleOf("solve");
        style.report = GermanReport::Delimited;
        style.nodes_in_json = true;
        return RunOnFile(style, args_, app, argv0);
    }

private:
    RunArguments args_;
};

class DensityCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        args_.AddFile(app);
        args_.AddFigures(app, false);
        args_.AddDensityCsv(app, "--csv");
        args_.AddDensityPicture(app);
        args_.AddJsonAndChecks(app);
        app.footer("The first line is R in ohm, the figures follow. With --power-limit a peak power density above the "
                   "limit exits with 4.\n\n" +
                   std::string(kFiguresFooter) + "\n\n" + kCheckFooter);
    }
    int Run(const CLI::App& app, char* argv0) override { return RunOnFile(StyleOf("density"), args_, app, argv0); }

private:
    RunArguments args_;
};

class TrimCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        args_.AddFile(app);
        args_.AddTrim(app, true);
        args_.AddLarge(app);
        args_.AddDrawing(app);
        args_.AddJsonAndChecks(app);
        app.footer("The first line is R in ohm of the uncut arrangement, the summary of the sweep follows.\n\n" +
                   std::string(kTrimFooter) + "\n\n" + kDrawingFooter + "\n\n" + kCheckFooter);
    }
    int Run(const CLI::App& app, char* argv0) override { return RunOnFile(StyleOf("trim"), args_, app, argv0); }

private:
    RunArguments args_;
};

class RefineCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        args_.AddFile(app);
        args_.AddContinuum(app, true);
        args_.AddLarge(app);
        args_.AddDrawing(app);
        args_.AddJsonAndChecks(app);
        app.footer("The first line is R in ohm of the grid as drawn, the levels and the estimate follow.\n\n" +
                   std::string(kContinuumFooter) + "\n\n" + kDrawingFooter + "\n\n" + kCheckFooter);
    }
    int Run(const CLI::App& app, char* argv0) override { return RunOnFile(StyleOf("refine"), args_, app, argv0); }

private:
    RunArguments args_;
};

}  // namespace

std::unique_ptr<Subcommand> MakeSolveCommand() { return std::make_unique<SolveCommand>(); }
std::unique_ptr<Subcommand> MakeDensityCommand() { return std::make_unique<DensityCommand>(); }
std::unique_ptr<Subcommand> MakeTrimCommand() { return std::make_unique<TrimCommand>(); }
std::unique_ptr<Subcommand> MakeRefineCommand() { return std::make_unique<RefineCommand>(); }

}  // namespace karvento::cli
