// SPDX-License-Identifier: GPL-3.0-or-later
// karvento-cli: Karvento's command family, `karvento-cli SUBCOMMAND FILE
// [options]`, like git or kicad-cli. The subcommands are listed in
// commands.cpp; every one has --help, --json and --check, and speaks English
// (only `solve` shows the desktop program's German report, between marker
// lines). Exit codes: 0 success, 1 calculation refused, 2 bad arguments or
// file, 3 an output not writable, 4 a check or a limit failed.
//
// The hidden `--completion bash` prints the bash completion of karvento-cli
// and karvento-solve, generated from these very option definitions; the
// build installs it.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.hpp"
#include "cli/completion.hpp"
#include "cli/outputs.hpp"
#include "cli/run.hpp"

namespace {

using namespace karvento;

constexpr const char* kProgram = "karvento-cli";

struct Registered {
    CLI::App* app;
    std::unique_ptr<cli::Subcommand> command;
};

std::string CommandNames()
{
    std::string names;
    for (const cli::CommandEntry& entry : cli::Commands()) names += (names.empty() ? "" : ", ") + std::string(entry.name);
    return names;
}

// The bash completion of both programs, karvento-solve's app built from its
// own option definitions.
int PrintCompletion(const CLI::App& app, const std::string& shell)
{
    if (shell != "bash") return cli::UsageError(kProgram, "--completion: only bash is supported, not " + shell);
    CLI::App solve{"karvento-solve", "karvento-solve"};
    cli::RunArguments solve_args;
    cli::AddSolveOptions(solve, solve_args);
    solve.set_version_flag("--version", "");
    const std::string script = cli::BashCompletionScript({{kProgram, &app}, {"karvento-solve", &solve}});
    if (const auto reason = cli::WriteStandardOutput(script)) {
        std::cerr << kProgram << ": cannot write standard output: " << *reason << '\n';
        return cli::kExitOutput;
    }
    return 0;
}

int Run(int argc, char** argv)
{
    CLI::App app{"Karvento on the command line: the resistance between the electrodes of an arrangement file (.kvt) "
                 "and the analyses of the film."};
    app.name(kProgram);
    app.set_version_flag("--version", std::string(kProgram) + " " KARVENTO_VERSION);
    app.footer("Run 'karvento-cli SUBCOMMAND --help' for the options of a subcommand. Exit codes: 0 success, 1 the "
               "calculation is refused, 2 bad arguments or a malformed file, 3 an output cannot be written, 4 a "
               "check (--check) or a power limit failed. Numeric options take an SI prefix and/or the unit: --target 10k, "
               "--power 250mW, --current 10mA, --pitch 0.1mm; a plain number is in the unit the option names.");
    app.require_subcommand(0, 1);
    std::string shell;
    auto* completion = app.add_option("--completion", shell, "print the shell completion script")->group("");

    std::vector<Registered> registered;
    for (const cli::CommandEntry& entry : cli::Commands()) {
        CLI::App* sub = app.add_subcommand(entry.name, entry.summary);
        std::unique_ptr<cli::Subcommand> command = entry.make();
        command->AddOptions(*sub);
        registered.push_back({sub, std::move(command)});
    }

    // A first word that is neither an option nor a subcommand.
    if (argc > 1 && argv[1][0] != '-' && !std::any_of(cli::Commands().begin(), cli::Commands().end(),
                                                      [&](const cli::CommandEntry& e) { return std::strcmp(e.name, argv[1]) == 0; }))
        return cli::UsageError(kProgram, "unknown subcommand '" + std::string(argv[1]) + "' (one of " + CommandNames() + ")");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Name the subcommand whose arguments are wrong.
        for (const Registered& r : registered)
            if (app.got_subcommand(r.app)) return cli::UsageError(std::string(kProgram) + " " + r.app->get_name(), e.what());
        return cli::UsageError(kProgram, e.what());
    }
    if (completion->count() > 0) return PrintCompletion(app, shell);
    for (Registered& r : registered)
        if (app.got_subcommand(r.app)) return r.command->Run(*r.app, argv[0]);
    return cli::UsageError(kProgram, "a subcommand is required: " + CommandNames());
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << kProgram << ": internal error: " << e.what() << '\n';
        return cli::kExitUsage;
    }
}
