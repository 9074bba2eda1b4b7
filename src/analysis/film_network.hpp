// SPDX-License-Identifier: GPL-3.0-or-later
// The physical network of a film as the analysis solver sees it: both
// electrodes ideal conductors (every corner of a Plus cell is one node, every
// corner of a Minus cell the reference at 0 V), insulator open, and only the
// film that connects the two electrodes kept. A lettered terminal is an
// ideal conductor too, one node that floats. What is left is a symmetric
// positive definite system of nodal equations over the free corners, the
// positive electrode and the terminals.
//
// The same holds for any set of ideal conductors (the terminal matrix, a
// probe between two contacts): cells grouped into conductors, the current
// entering one of them and leaving through another.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/film.hpp"
#include "model/messages.hpp"

namespace karvento {

enum class FilmStatus {
    Ok,
    NoPositiveElectrode,
    NoNegativeElectrode,
    ElectrodesTouch,    // a Plus and a Minus cell share an edge or a corner
    TerminalsTouch,     // two other conductors share an edge or a corner
    NoConductingPath,   // no resistive film joins the two electrodes
    NotComputed,        // a solver before compute(), or after it ran out of memory
};

// The text of a status (English for the command line, German for the
// desktop program); empty for Ok.
const char* FilmStatusText(FilmStatus status, Language language = Language::English);
const char* FilmStatusTextGerman(FilmStatus status);


// Where a grid corner stands in the nodal system, besides an unknown's index.
inline constexpr int kGroundNode = -1;   // on the negative electrode: 0 V
inline constexpr int kOutsideNode = -2;  // carries no current: no film there, or film cut off from an electrode

// The ideal conductors of a film: the conductor of each cell (−1 for none).
// Every corner of a conductor's cells is one node; the current enters
// conductor `source` and leaves through conductor `reference`, at 0 V.
struct Conductors {
    std::vector<int> of_cell;  // column-major like Film::cells
    int count = 0;
    int source = 0;
    int reference = 1;
};

// The conductors of the film's materials: Plus 0 (the source), Minus 1 (the
// reference), lettered terminal k 2 + k.
Conductors MaterialConductors(const Film& film);

struct NodeNumbering {
    FilmStatus status = FilmStatus::NoConductingPath;
    std::vector<int> node;  // per corner (Film::corner): unknown index, kGroundNode or kOutsideNode
    int unknowns = 0;
    int plus = -1;          // the unknown of the source (the positive electrode)
    // Per conductor: its unknown, kGroundNode (the reference) or
    // kOutsideNode (no cells, or not joined to the source by film).
    std::vector<int> conductor_node;
    // The first two conductors found sharing a corner (ElectrodesTouch,
    // TerminalsTouch), else −1.
    int touching[2] = {-1, -1};
};

// Checks the conductors and numbers the unknowns: the source first, then the
// other conductors joined to it in their order, then the free corners of the
// film that joins them, in corner order. node and conductor_node are filled
// only when the status is Ok. The source touching the reference is
// ElectrodesTouch, any other two conductors touching TerminalsTouch; a
// source or reference without cells is NoPositiveElectrode or
// NoNegativeElectrode; a reference not joined to the source by film,
// NoConductingPath.
NodeNumbering NumberConductors(const Film& film, const Conductors& conductors);

// The numbering of the film's materials (MaterialConductors).
NodeNumbering NumberNodes(const Film& film);

// The conductance matrix over the unknowns, upper triangle in compressed
// columns (rows ascending, the diagonal last in each column), in siemens.
// The right-hand side is always 1 A into the positive electrode.
struct NodalSystem {
    int n = 0;
    int plus = -1;
    std::vector<int> column_start;  // n + 1 entries
    std::vector<int> row;
    std::vector<double> value;

    std::size_t bytes() const { return column_start.size() * sizeof(int) + row.size() * (sizeof(int) + sizeof(double)); }
    // y = A·x with the full symmetric matrix.
    void multiply(const std::vector<double>& x, std::vector<double>& y) const;
    // The stored entry (r, c) of the upper triangle (r ≤ c), or nullptr.
    double* entry(int r, int c);
};

// A part of a film: its cells from column x0 and row y0 on.
struct FilmPart {
    int x0 = 0, y0 = 0;
    Film film;
};

// The smallest box of cells that holds the film carrying current (numbered
// in `numbering`, which must be Ok) and the cells around it, clipped to the
// grid: the nodal equations of the part are those of the whole film, but
// arrays sized to the grid shrink to what matters (a small layout in a large
// grid of insulator).
FilmPart CarryingPart(const Film& film, const NodeNumbering& numbering);

// The nodal equations of the film (NodalSystem). sheet_factor, when not empty, holds a factor per cell (column-major like
// Film::cells, finite and > 0): the cell's sheet resistance is its
// material's times the factor, so its side conductance is divided by it.
NodalSystem AssembleSystem(const Film& film, const NodeNumbering& numbering, std::span<const double> sheet_factor = {});

// The four side resistors of cell (i, j) as pairs of nodes (unknown index or
// kGroundNode), in the order bottom, right, top, left.
struct CellSides {
    int a[4];
    int b[4];
};
CellSides SidesOf(const Film& film, const NodeNumbering& numbering, int i, int j);

// The conductance of one side resistor of a cell of material m, in double.
inline double SideConductance(const Film& film, Material m)
{
    return static_cast<double>(film.edge_conductance[static_cast<std::size_t>(material_code(m))]);
}

// The conductance of one side resistor of cell (i, j) with the cells' sheet
// factors (see AssembleSystem; empty: all 1).
inline double SideConductance(const Film& film, int i, int j, std::span<const double> sheet_factor)
{
    const double g = SideConductance(film, film.at(i, j));
    if (sheet_factor.empty()) return g;
    return g / sheet_factor[static_cast<std::size_t>(i) * static_cast<std::size_t>(film.rows) + static_cast<std::size_t>(j)];
}

}  // namespace karvento
