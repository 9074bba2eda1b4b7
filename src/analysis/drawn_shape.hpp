// SPDX-License-Identifier: GPL-3.0-or-later
// Where the grid and the drawn shape disagree about what conducts. On the
// grid two cells that touch only at a corner share that corner's node and
// conduct through it; in the drawn shape a corner point conducts nothing
// (its resistance is infinite). Refining cannot mend that: every level keeps
// the shared node, and the levels drift by a spreading resistance that
// grows with each doubling instead of converging.
//
// So before the drawn shape is refined, its current path is checked:
// - the film of the drawn shape that carries current is made of the
//   regions of resistance material, joined by sides, that touch both
//   electrodes by a side (each electrode one ideal conductor);
// - where two cells of that film, or such a cell and an electrode cell,
//   touch only at a corner, the grid's current passes the point: the shape
//   has no value to extrapolate (the painting must say by a side whether
//   the parts are joined);
// - likewise when no region touches both electrodes but the grid conducts:
//   its current path passes corner points only;
// - film that the grid joins to the current path only at corner points
//   carries no current in the drawn shape: it is left out, and said so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/film.hpp"
#include "model/messages.hpp"

namespace karvento {

// Two conducting cells (at least one of resistance material) that touch
// only at a corner: the other two cells at that corner do not conduct.
struct CornerContact {
    CutCell a, b;  // a before b in column-major order
    friend bool operator==(const CornerContact&, const CornerContact&) = default;
};

struct DrawnShape {
    // The current path of the grid passes a corner point: no value for the
    // drawn shape (the first such contact in column-major order of `a`, or
    // the first on a path between the electrodes).
    std::optional<CornerContact> contact_in_path;
    // Resistance material that the grid joins to the current path only at
    // corner points: it carries no current in the drawn shape. Column-major.
    std::vector<CutCell> ignored;
    std::optional<CornerContact> ignored_at;  // where the first of them is joined

    bool has_value() const { return !contact_in_path; }
};

// The check above, on a film whose electrodes are sound (the analysis
// solver's NumberNodes is Ok).
DrawnShape CheckDrawnShape(const Film& film);

// The film without the cells the check left out (they become insulator).
Film WithoutIgnored(Film film, const DrawnShape& shape);

// The check's findings moved by (dx, dy) cells: a part's back to its film.
DrawnShape Shifted(DrawnShape shape, int dx, int dy);

// "(x, y)": a cell as the texts name it, column from the left, row from the
// bottom, from 0.
std::string CellName(CutCell cell);

// One sentence each, without a line break, in the language asked for.
std::string ContactInPathText(const CornerContact& contact, Language language);
std::string IgnoredText(const DrawnShape& shape, Language language);

}  // namespace karvento
