// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options of the current-field figures: their help, and
// the values given.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

#include "cli/field_outputs.hpp"

namespace karvento::cli {

// The options of the current-field figures and what was given.
struct FigureArguments {
    bool figures = false;
    double cell_size = 0, current = 0, voltage = 0, power = 0, tcr1 = 0, tcr2 = 0, limit = 0, peak_size = 0;
    CLI::Option* cell_size_option = nullptr;
    CLI::Option* current_option = nullptr;
    CLI::Option* voltage_option = nullptr;
    CLI::Option* power_option = nullptr;
    CLI::Option* tcr1_option = nullptr;
    CLI::Option* tcr2_option = nullptr;
    CLI::Option* limit_option = nullptr;
    CLI::Option* peak_size_option = nullptr;

    // Adds the options to `app` in a group of their own; without
    // `figures_flag` the figures are always asked for (no --figures).
    void Add(CLI::App& app, bool figures_flag = true);
    // Parts of the group for other commands (heat): --current, --voltage
    // and --power; --tcr1 and --tcr2 (`effect` ends the help of --tcr1).
    void AddOperatingPoint(CLI::App& app, const std::string& group);
    void AddTcr(CLI::App& app, const std::string& group, const std::string& effect);
    // The options as given, after parsing.
    FigureOptions Options() const;
};

// What the figures mean, for the end of the help text.
extern const char* const kFiguresFooter;

}  // namespace karvento::cli
