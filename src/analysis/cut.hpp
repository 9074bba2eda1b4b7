// SPDX-License-Identifier: GPL-3.0-or-later
// Laser cuts: a path of cells, one kerf wide, that turn into insulator one
// after the other.
//
// A cut is written TYPE:X,Y:DIR:… with X,Y the first cut cell (column from
// the left, row from the bottom, from 0), DIR one of up, down, left, right,
// and lengths in cells:
//
//   plunge:X,Y:DIR:LEN            LEN cells from X,Y in DIR.
//   l:X,Y:DIR:LEN:TURN:LEN2       a plunge of LEN cells, then a turn to the
//                                 left or right (TURN, seen in the direction
//                                 of travel) and LEN2 more cells.
//   double:X,Y:DIR:LEN:OFFSET     a plunge of LEN cells from X,Y, then a second
//                                 plunge of LEN cells from the opposite edge of
//                                 the same region against DIR, OFFSET cells to
//                                 the side (to the right for DIR up or down, up
//                                 for DIR left or right; negative: the other way).
//   serpentine:X,Y:DIR:LEN:PITCH:COUNT
//                                 COUNT plunges of LEN cells, PITCH cells apart
//                                 along the resistor (to the right for DIR up
//                                 or down, up for DIR left or right; negative:
//                                 the other way). Plunge n = 0, 1, … lies in
//                                 the line n·PITCH beside X,Y; the even ones
//                                 start in X,Y's row (column) and run in DIR,
//                                 the odd ones come from the opposite edge
//                                 against DIR.
//
// A plunge from the opposite edge starts at the last resistive cell met when
// walking from its line's cell in X,Y's row (column) in DIR. Every leg stops
// early at the far edge of the resistive region (the first cell that is not
// film, or a cell cut before: a cut never enters an electrode), so a leg as
// long as the region is wide severs it. A cut may start anywhere in the
// film, an edge cell or not.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/film.hpp"

namespace karvento {

enum class CutKind { Plunge, L, Double, Serpentine };
enum class Direction { Up, Down, Left, Right };
enum class Turn { Left, Right };

struct CutShape {
    CutKind kind = CutKind::Plunge;
    int x = 0, y = 0;                  // the first cut cell
    Direction direction = Direction::Up;
    int length = 0;                    // cells of the (first) plunge
    Turn turn = Turn::Left;            // L-cut
    int length2 = 0;                   // L-cut: cells after the turn
    int offset = 0;                    // double plunge: sideways offset of the second plunge
    int pitch = 0;                     // serpentine: sideways distance of the plunges
    int count = 0;                     // serpentine: number of plunges

    friend bool operator==(const CutShape&, const CutShape&) = default;
};

// One cell's step in a direction.
struct GridStep {
    int dx = 0, dy = 0;
};
GridStep StepOf(Direction d);

struct CutCell {
    int x = 0, y = 0;
    friend bool operator==(const CutCell&, const CutCell&) = default;
};

// Why a cut was refused; what() is an English sentence for the command line.
class CutError : public std::runtime_error {
public:
    enum class Reason { Syntax, StartsOutsideFilm, LeavesGrid, NoCells };
    CutError(Reason reason, const std::string& message) : std::runtime_error(message), reason(reason) {}
    Reason reason;
};

// A cell of the cut with the way the laser reaches it: the direction it
// travels through the cell, and whether it comes from the cell cut just
// before (within a leg, and at the turn of an L-cut) or starts a plunge
// there.
struct TrackCell {
    CutCell cell;
    Direction direction = Direction::Up;
    bool continues = false;
    friend bool operator==(const TrackCell&, const TrackCell&) = default;
};

// Reads a cut as written above; throws CutError (Syntax) with the reason.
CutShape ParseCut(std::string_view text);
// Writes a cut in the form ParseCut reads.
std::string FormatCut(const CutShape& cut);

// The cells of the cut on this film, in cutting order, each once. Throws
// CutError when a plunge starts outside the grid (LeavesGrid) or on a cell
// that is not resistive film (StartsOutsideFilm), or when the path has no
// cells (NoCells).
std::vector<CutCell> CutPath(const Film& film, const CutShape& cut);
// The same cells with the laser's track (same refusals).
std::vector<TrackCell> CutTrack(const Film& film, const CutShape& cut);

}  // namespace karvento
