// SPDX-License-Identifier: GPL-3.0-or-later
// Bash completion generated from the CLI11 apps themselves, so it knows
// exactly the options the programs have: subcommands, option names, the
// values of an option with a fixed set (from its IsMember check), file names
// for FILE (*.kvt) and for outputs (a type name starting with "OUT" or
// "-|OUT"), nothing for numbers.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

namespace karvento::cli {

// The bash function `function_name` completing a program made of `app`:
// its subcommands (when it has any) and each one's options.
std::string BashCompletionFunction(const CLI::App& app, const std::string& function_name);

// The whole script for programs given as (command name, app): two helper
// functions, one function per program and its `complete` line. It needs
// bash alone (not the bash-completion package).
std::string BashCompletionScript(const std::vector<std::pair<std::string, const CLI::App*>>& programs);

}  // namespace karvento::cli
