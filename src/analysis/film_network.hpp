// SPDX-License-Identifier: GPL-3.0-or-later
// The physical network of a film as the analysis solver sees it: both
// electrodes ideal conductors (every corner of a Plus cell is one node, every
// corner of a Minus cell the reference at 0 V), insulator open, and only the
// film that connects the two electrodes kept. What is left is a symmetric
// positive definite system of nodal equations over the free corners and the
// positive electrode.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/film.hpp"
#include "model/messages.hpp"

namespace karvento {

enum class FilmStatus {
    Ok,
    NoPositiveElectrode,
    NoNegativeElectrode,
    ElectrodesTouch,    // a Plus and a Minus cell share an edge or a corner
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

struct NodeNumbering {
    FilmStatus status = FilmStatus::NoConductingPath;
    std::vector<int> node;  // per corner (Film::corner): unknown index, kGroundNode or kOutsideNode
    int unknowns = 0;
    int plus = -1;          // the unknown of the positive electrode
};

// Checks the electrodes and numbers the unknowns; node is filled only when
// the status is Ok.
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

NodalSystem AssembleSystem(const Film& film, const NodeNumbering& numbering);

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

}  // namespace karvento
