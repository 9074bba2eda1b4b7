// SPDX-License-Identifier: GPL-3.0-or-later
// Grids larger than the exact calculation holds (--large): read for the
// analysis solver, with the exact calculation and what needs it left out.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "analysis/film.hpp"
#include "model/arrangement_file.hpp"

namespace karvento::cli {

// The help of --large.
extern const char* const kLargeHelp;

// For a file refused by the usual limits: a line, without "\n", starting
// with `program`, naming --large when it reads the file; nothing otherwise.
std::optional<std::string> LargeHint(const std::string& path, const std::string& program);

// Whether the exact calculation holds the file's grid (at most 101 × 62).
bool FitsExactCalculation(const ArrangementFile& file);

// The line on standard error, without "\n", starting with `program`, saying
// that the exact calculation does not run on this grid and where R comes
// from instead.
std::string BeyondExactNote(const ArrangementFile& file, const std::string& program);

// For a grid beyond the exact calculation: the first option given that
// needs it, any but FILE and those in `analysis` (which work on the
// analysis solver alone), named in a one-line refusal; or nothing.
std::optional<std::string> ExactOnlyOptionGiven(const CLI::App& app, const std::vector<const CLI::Option*>& analysis,
                                                const ArrangementFile& file);

// The file's grid as a film: its cells, the edge conductances of the
// materials with material 2 at the file's sheet resistance (as the exact
// calculation has them for the same file).
Film FilmOfFile(const ArrangementFile& file);

// Whether the exact calculation would refuse the film's cells (the same
// checks, in the same order, on a grid of any size): the refusal in the
// English of the analysis solver's own refusals, without "karvento-solve: "
// and "\n", or nothing.
std::optional<std::string> LargeGridRefusal(const Film& film);

}  // namespace karvento::cli
