// SPDX-License-Identifier: GPL-3.0-or-later
// More than two terminals: the conductance matrix of a film's terminals, the
// resistance between any two with the others floating, four-point
// transresistances, and the resistance between two small contacts (the
// probe). All on the analysis solver's network: every terminal an ideal
// conductor, the insulator open.
//
// The matrix takes one factorisation and N − 1 solves: terminal `reference`
// is held at 0 V, and 1 A is fed into each of the others in turn; the
// potentials of the terminals form the transfer matrix Z (volt per ampere),
// whose inverse over the other terminals is the conductance matrix.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "analysis/film.hpp"
#include "analysis/film_network.hpp"
#include "analysis/refine.hpp"
#include "model/messages.hpp"

namespace karvento {

// The terminals of a film as conductors, with their names.
struct Terminals {
    std::vector<std::string> names;  // "+", "-", "A" …
    Conductors conductors;           // conductor k is terminal k
};

// The film's terminals: "+" and "-" where the film has them, then the
// letters present, in alphabetical order. The current of the matrix's
// solves leaves through "-" (the second terminal).
Terminals FilmTerminals(const Film& film);

// Why there is no matrix (or no probe value): a message and its arguments.
struct TerminalRefusal {
    MessageId id = MessageId::MatrixTooFewTerminals;
    std::vector<std::string> args;
    std::string Text(Language language) const;
};

struct TerminalMatrix {
    std::vector<std::string> names;
    int reference = 1;
    // Row-major n × n. conductance[a·n + b]: the current into terminal a for
    // 1 V at terminal b and 0 V at all others, in siemens (symmetric, rows
    // summing to 0). transfer[a·n + b]: the potential of terminal a for 1 A
    // into terminal b and out of the reference, in volts (row and column of
    // the reference 0).
    std::vector<double> conductance;
    std::vector<double> transfer;

    int size() const { return static_cast<int>(names.size()); }
    double G(int a, int b) const { return conductance[static_cast<std::size_t>(a * size() + b)]; }
    double Z(int a, int b) const { return transfer[static_cast<std::size_t>(a * size() + b)]; }
    // The resistance between terminals a and b with the others floating.
    double Resistance(int a, int b) const;
    // (V_k − V_l) / I for I into terminal i and out of terminal j.
    double FourPoint(int i, int j, int k, int l) const;
    // The index of a terminal by its name, or −1.
    int Find(const std::string& name) const;
};

// What the last matrix took.
struct MatrixFigures {
    long long nodes = 0;        // unknowns of the nodal equations
    std::size_t bytes = 0;      // most memory the solver held
    int solves = 0;             // solves after the factorisation
};

using MatrixOutcome = std::variant<TerminalMatrix, TerminalRefusal>;

// The matrix of the film's terminals (at least two, each one region, none
// touching another, all joined by film). Throws std::bad_alloc when memory
// runs out.
MatrixOutcome ComputeTerminalMatrix(const Film& film, const Terminals& terminals, MatrixFigures* figures = nullptr);

// A four-point measurement: current into i_plus, out of i_minus; voltage
// between v_plus and v_minus (terminal indices).
struct FourPointRequest {
    int i_plus = 0, i_minus = 1, v_plus = 0, v_minus = 1;
};

// The matrix of the drawn shape (every cell split into k × k, k = 1, 2,
// 4, …, each value extrapolated as the refinement does for R): each value
// with its estimated error.
struct MatrixContinuum {
    TerminalMatrix grid;                                 // the matrix at k = 1
    std::vector<RefinementLevel> levels;                 // r: the resistance between the first two terminals
    std::vector<ContinuumEstimate> resistance;           // pair (a, b), a < b, in the order of PairIndex
    std::vector<ContinuumEstimate> four_point;           // per request
    std::vector<ContinuumEstimate> conductance;          // n × n; the diagonal is minus the row's sum
    RefinementEnd end = RefinementEnd::LevelLimit;
};
using ContinuumOutcome = std::variant<MatrixContinuum, TerminalRefusal>;

// The index of the pair (a, b), a < b, among the n·(n − 1)/2 pairs in the
// order (0, 1), (0, 2), … (1, 2), …
int PairIndex(int n, int a, int b);

// Refines until every resistance and four-point value is within the
// tolerance (relative to the resistance of its current pair, every
// conductance relative to the largest), the next level would not fit the
// memory budget, max_k is reached or the stop token asks to stop.
ContinuumOutcome RefineTerminalMatrix(const Film& film, const Terminals& terminals,
                                      const std::vector<FourPointRequest>& four_point,
                                      const RefinementOptions& options = {}, std::stop_token stop = {});

// The probe: the resistance between two small contacts at cells (i1, j1) and
// (i2, j2). A contact on an electrode or a terminal is that conductor; on
// resistive film it is the cell itself, an ideal conductor one cell wide.
// The film's other conductors float.
struct ProbeResult {
    double resistance = 0;   // ohm for the network (material 1 at 1 ohm per square)
    bool first_is_cell = false, second_is_cell = false;  // a contact of one cell (not a conductor)
};
std::variant<ProbeResult, TerminalRefusal> Probe(const Film& film, int i1, int j1, int i2, int j2);

}  // namespace karvento
