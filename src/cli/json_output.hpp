// SPDX-License-Identifier: GPL-3.0-or-later
// The results of a karvento-cli subcommand as JSON (--json), as the schema
// src/cli/karvento-cli.schema.json documents them: numbers as JSON numbers
// that read back as the same double, names in English, no German text.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "analysis/refine.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "cli/checks.hpp"
#include "cli/field_outputs.hpp"
#include "cli/trim_arguments.hpp"
#include "model/arrangement_file.hpp"

namespace karvento::cli {

// Keys in the order written.
using Json = nlohmann::ordered_json;

// What every subcommand on an arrangement file writes first:
// "karvento_version", "command", "file" (as given), "r_ohm" (the first
// line's R), "solver" ("exact" or "analysis": where R comes from),
// "columns" and "rows" of the grid, the pastes "sheet1_ohm" and
// "sheet2_ohm" (ohm per square) and, when the file gives it, "pitch_um".
Json JsonHead(const std::string& command, const std::string& file, double r_ohm, bool exact, const ArrangementFile& read);

// The current-field figures ("figures" of density and solve).
Json FiguresJson(const FieldFigures& figures, const FigureOptions& options);

// The trim sweep: "cut", "r_uncut_ohm", "steps", "sweep_end", … into `json`;
// with the sweep of the drawn shape each step's "r_continuum_ohm" and
// "r_error_ohm" and "drawn_shape_sweep".
void AddSweep(Json& json, const TrimRequest& request, const SweepResult& sweep, const ShapeSweepResult* shape = nullptr);

// The continuum estimate: "r_continuum_ohm", "r_error_ohm", "levels", …
// into `json`.
void AddContinuum(Json& json, const RefinementResult& result, const RefinementOptions& options);

// How a refinement ended, as the JSON names it ("converged", …).
const char* RefinementEndName(RefinementEnd end);

// "checks": one object per check, in the order given.
Json ChecksJson(const std::vector<CheckOutcome>& outcomes);

// The document as text, indented, ending in "\n"; bytes that are not UTF-8
// (a file name) replaced.
std::string JsonText(const Json& json);

}  // namespace karvento::cli
