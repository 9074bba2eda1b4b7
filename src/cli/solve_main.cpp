// SPDX-License-Identifier: GPL-3.0-or-later
// karvento-solve: calculates the resistance of an arrangement file without
// the desktop program, with exactly the same calculation run. Its options
// and its run are those of `karvento-cli solve` (cli/run.hpp), with the
// report and the refusals in German as they have always been, and without
// --json and --check.
#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/outputs.hpp"
#include "cli/run.hpp"
#include "cli/unit_option.hpp"

namespace {

using namespace karvento;

int Run(int argc, char** argv)
{
    CLI::App app{"Calculates the resistance between the electrodes of a Karvento arrangement file (.kvt)."};
    app.set_version_flag("--version", "karvento-solve " KARVENTO_VERSION);
    app.footer(cli::SolveFooter());
    cli::RunArguments args;
    cli::AddSolveOptions(app, args);
    cli::PlainNumbersOnly(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return cli::UsageError("karvento-solve", e.what());
    }
    cli::RunStyle style;
    style.program = "karvento-solve";
    style.refusals = Language::German;
    style.report = cli::GermanReport::Plain;
    style.trim_quality_columns = false;
    return cli::RunOnFile(style, args, app, argv[0]);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "karvento-solve: internal error: " << e.what() << '\n';
        return cli::kExitUsage;
    }
}
