// SPDX-License-Identifier: GPL-3.0-or-later
// The continuum estimate on the command line: its options, the levels and
// the extrapolated R after the report, and the levels CSV.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "analysis/refine.hpp"
#include "cli/outputs.hpp"

namespace karvento::cli {

struct ContinuumArguments {
    bool continuum = false;
    double tolerance = RefinementOptions{}.tolerance;
    std::string levels;
    CLI::Option* continuum_option = nullptr;
    CLI::Option* tolerance_option = nullptr;
    CLI::Option* levels_option = nullptr;

    // Adds the options to `app` in a group of their own; with `implied` the
    // estimate is always asked for (no --continuum).
    void Add(CLI::App& app, bool implied = false);
    bool Requested() const { return continuum; }
    std::vector<const CLI::Option*> All() const { return {continuum_option, tolerance_option, levels_option}; }
    void AddOutputs(std::vector<OutputFile>& outputs) const;
    // Why the tolerance cannot be used, or nothing.
    std::optional<std::string> Check() const;
    RefinementOptions Options() const;
};

// What the estimate reports, for the end of the help text.
extern const char* const kContinuumFooter;

// The lines the report gets after the usual ones, each ending in "\n": a
// table of the levels (k, nodes, R, seconds), the line
// "R_continuum = VALUE +- ERROR ohm (…)" with VALUE "%.12g" and the observed
// order, or "R_continuum: none" when there is no estimate, and how the
// refinement ended; a note first when film was left out.
// With `drawing` the levels are a drawing rasterised anew, not split cells.
std::string ContinuumReport(const RefinementResult& result, const RefinementOptions& options, bool drawing = false);

// Why the estimate gives no value (one English line), or nothing when it does.
std::optional<std::string> ContinuumUnavailable(const RefinementResult& result);

// Header "k,nodes,r,seconds" and one line per level, r "%.17g".
std::string LevelsCsv(const RefinementResult& result);

}  // namespace karvento::cli
