// SPDX-License-Identifier: GPL-3.0-or-later
// Where the equipotential lines cross the cells, and the short strokes across
// them that show the direction of the current. Pure geometry in cell units:
// x counts cells from the left edge of the grid, y cells up from its bottom.
//
// Arithmetic: every sum, difference, product and quotient is formed in
// Extended; every value kept (level, corner values, points, midpoint,
// differences, angle, its sine and cosine) is rounded to double.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/grid_geometry.hpp"
#include "model/solution.hpp"

namespace karvento {

struct CellPoint {
    double x = 0, y = 0;
    friend bool operator==(CellPoint, CellPoint) = default;
};

struct CellSegment {
    CellPoint from, to;
};

// The points where `level` crosses the edges of cell (i, j), whose corners
// c1 = (i, j), c2 = (i+1, j), c3 = (i+1, j+1), c4 = (i, j+1) carry the
// values u1..u4. The edges are examined in the order bottom (c1→c2), right
// (c2→c3), top (c4→c3), left (c1→c4); an edge is crossed when the level lies
// between its end values, both ends included, and then gives exactly one
// point at the fraction (level − ua)/(ub − ua) from its first corner a.
// An edge whose two end values both equal the level gives its first corner a.
struct CellCrossings {
    std::array<CellPoint, 4> points{};
    int count = 0;
};
CellCrossings FindCrossings(int i, int j, double u1, double u2, double u3, double u4, double level);

// Half the length of a stroke, in cell units.
inline constexpr Extended kStrokeHalfLength = 0.15L;
// A segment rising less than this counts as horizontal.
inline constexpr Extended kFlatLimit = 1E-20L;

// The stroke across the segment p1–p2: 2·kStrokeHalfLength long, centred on
// its midpoint, perpendicular to it; it runs from the centre plus
// (cos φ, sin φ)·half-length to the centre minus that, with φ = π/2 for a flat
// segment and arctan(−dx/dy) otherwise.
CellSegment CurrentStroke(CellPoint p1, CellPoint p2);

// What is drawn in one cell at one level: the segment between the two
// crossings and its stroke. Nothing when the crossings are not exactly two.
struct EquipotentialPiece {
    CellSegment line;
    CellSegment stroke;
    int level = 0;  // index into EquipotentialLevels
};
std::optional<EquipotentialPiece> CellPiece(int i, int j, double u1, double u2, double u3, double u4,
                                            double level);

// The levels of line_count lines: k/(line_count+1) for k = 1..line_count,
// accumulated step by step in double.
std::vector<double> EquipotentialLevels(int line_count);

// Every piece of line_count lines over the grid grid.nx × grid.ny, from the
// node potentials normalised by potential[plus_node]; in drawing order:
// levels outermost, then columns from the left, then rows from the bottom.
// Needs a valid result.
std::vector<EquipotentialPiece> EquipotentialPieces(int line_count, const GridGeometry& grid, const Solution& s);

// One piece of a joined line, run forwards (line.from to line.to) or
// backwards.
struct JoinedPiece {
    std::size_t piece = 0;  // index into the pieces given
    bool reversed = false;
};

// The pieces joined into lines: within a line each piece starts exactly
// where the one before ends, and pieces join only within their level. Every
// piece is in exactly one line; a line ends where no piece of its level
// continues it (the edge of the film, a cell with other than two crossings)
// or where it closes on itself. Lines come in the order of their first
// piece.
std::vector<std::vector<JoinedPiece>> JoinPieces(const std::vector<EquipotentialPiece>& pieces);

}  // namespace karvento
