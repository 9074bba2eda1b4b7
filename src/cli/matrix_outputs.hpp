// SPDX-License-Identifier: GPL-3.0-or-later
// What `karvento-cli matrix` writes: the report on standard output, the
// pairwise CSV, the JSON parts and the SPICE subcircuit. Every resistance
// is for the file's pastes (the network's value times sheet1), every
// conductance likewise (divided by sheet1).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/terminal_matrix.hpp"
#include "cli/json_output.hpp"

namespace karvento::cli {

// The results of a run: the grid's matrix, and with --continuum the
// extrapolated values. Values in the network's units; `sheet1` scales them.
struct MatrixResults {
    TerminalMatrix grid;
    std::vector<FourPointRequest> four_point;
    std::optional<MatrixContinuum> continuum;
    RefinementOptions options;
    double sheet1 = 1;

    int size() const { return grid.size(); }
    // The pairwise resistance, four-point value and conductance reported
    // (extrapolated with --continuum), with their errors (NaN without), for
    // the pastes.
    double Resistance(int a, int b) const;
    double ResistanceError(int a, int b) const;
    double FourPoint(std::size_t q) const;
    double FourPointError(std::size_t q) const;
    double Conductance(int a, int b) const;
    double ConductanceError(int a, int b) const;
};

// A four-point request "I+,I-,V+,V-" with terminal names, or why it cannot be
// read (one line).
std::variant<FourPointRequest, std::string> ParseFourPoint(const std::string& text, const std::vector<std::string>& names);

// The lines after the first: the terminals, the conductance matrix, every
// pairwise resistance, the four-point values (each "+- ERROR" with
// --continuum, then the levels and how the refinement ended).
std::string MatrixReport(const MatrixResults& results);

// "a,b,r" and a line per pair (a before b in the terminals' order); with
// --continuum a fourth column r_error.
std::string PairsCsv(const MatrixResults& results);

// "terminals", "conductance", "resistance", "four_point" (and with
// --continuum the errors, "tolerance", "refinement_end", "levels") into
// `json`.
void AddMatrix(Json& json, const MatrixResults& results);

// A SPICE subcircuit named `name` whose ports are the terminals (+ as
// "plus", - as "minus", the letters as they are) and whose resistors, one
// per pair with a coupling of at least 1e-15 of the largest, reproduce the
// conductance matrix.
std::string SpiceSubcircuit(const MatrixResults& results, const std::string& name, const std::string& file);

// A subcircuit name from a file name: its stem with every character that is
// no letter, digit or underscore replaced by '_', starting with a letter.
std::string SubcircuitName(const std::string& file);

}  // namespace karvento::cli
