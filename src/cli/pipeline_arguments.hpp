// SPDX-License-Identifier: GPL-3.0-or-later
// What every karvento-cli subcommand offers for scripts and pipelines: the
// results as JSON (--json) and checks on them (--check).
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "cli/checks.hpp"
#include "cli/outputs.hpp"

namespace karvento::cli {

// --json -|OUT.json
struct JsonArgument {
    std::string path;
    CLI::Option* option = nullptr;

    void Add(CLI::App& app);
    bool Requested() const { return option != nullptr && option->count() > 0; }
    // "-": the JSON is standard output, and the human report is left out.
    bool ToStandardOutput() const { return Requested() && path == "-"; }
    void AddOutputs(std::vector<OutputFile>& outputs) const;
};

// --check EXPR, repeatable.
struct CheckArguments {
    std::vector<std::string> texts;
    std::vector<Check> checks;  // after Parse()
    CLI::Option* option = nullptr;

    void Add(CLI::App& app);
    // Reads the expressions into `checks`; why one is malformed, or nothing.
    std::optional<std::string> Parse();
    // Why a check asks for what the run does not compute (`measured` marks
    // what it will), or nothing.
    std::optional<std::string> Unavailable(const std::array<bool, kQuantityCount>& measured) const;
};

// What --check means, for the end of a subcommand's help.
extern const char* const kCheckFooter;

}  // namespace karvento::cli
