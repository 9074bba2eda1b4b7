// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands of karvento-cli (`karvento-cli SUBCOMMAND FILE [options]`)
// and the registry that lists them. How a subcommand is added:
// src/cli/README.md.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <span>

namespace karvento::cli {

class Subcommand {
public:
    virtual ~Subcommand() = default;
    // Adds FILE and the options to the subcommand's own app (its help,
    // its completion and its parsing all come from there).
    virtual void AddOptions(CLI::App& app) = 0;
    // After a successful parse: does the work, returns the exit code
    // (cli/outputs.hpp). `argv0` is the program's argv[0].
    virtual int Run(const CLI::App& app, char* argv0) = 0;
};

struct CommandEntry {
    const char* name;     // "solve"
    const char* summary;  // one line in `karvento-cli --help`
    std::unique_ptr<Subcommand> (*make)();
};

// Every subcommand, in the order `karvento-cli --help` lists them.
std::span<const CommandEntry> Commands();

// The subcommands on an arrangement file (file_commands.cpp).
std::unique_ptr<Subcommand> MakeSolveCommand();
std::unique_ptr<Subcommand> MakeDensityCommand();
std::unique_ptr<Subcommand> MakeTrimCommand();
std::unique_ptr<Subcommand> MakeRefineCommand();
std::unique_ptr<Subcommand> MakeHeatCommand();
std::unique_ptr<Subcommand> MakeReportCommand();

// Drawings in and out (import_commands.cpp).
std::unique_ptr<Subcommand> MakeImportCommand();
std::unique_ptr<Subcommand> MakeExportCommand();
// The trim plan (trim_plan_command.cpp).
std::unique_ptr<Subcommand> MakeTrimPlanCommand();
// The terminal matrix (matrix_command.cpp).
std::unique_ptr<Subcommand> MakeMatrixCommand();

}  // namespace karvento::cli
