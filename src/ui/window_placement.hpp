// SPDX-License-Identifier: GPL-3.0-or-later
// Where the analysis window goes: beside the arrangement it analyses, never
// over its cells, so a cut can be picked on the grid without moving
// anything. Screen coordinates in pixels; a window's rectangle includes
// its frame.
#pragma once

namespace karvento {

struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }    // exclusive
    int bottom() const { return top + height; }   // exclusive
    bool intersects(const ScreenRect& o) const
    {
        return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
    }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct PlacementInput {
    ScreenRect screen;     // the screen's available area
    ScreenRect area;       // the drawing area
    ScreenRect occupied;   // the cells that are not insulator (empty: none)
    int preferred_width = 0, preferred_height = 0;
    int minimum_width = 0, minimum_height = 0;
};

// The window's rectangle: in the drawing area right of the occupied cells,
// else above them, left of them or below them; else on the screen right or
// left of the occupied cells; each in the preferred size where there is room
// for it, or smaller down to the minimum. Where none of these has room for
// the minimum size (cells that fill the drawing area), at the drawing
// area's top right corner.
ScreenRect PlaceBeside(const PlacementInput& in);

}  // namespace karvento
