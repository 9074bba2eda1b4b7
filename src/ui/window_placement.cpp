// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_placement.hpp"

#include <algorithm>
#include <iterator>

namespace karvento {

namespace {

constexpr int kGap = 8;

ScreenRect Span(int left, int top, int right, int bottom) { return {left, top, right - left, bottom - top}; }

}  // namespace

ScreenRect PlaceBeside(const PlacementInput& in)
{
    const ScreenRect& a = in.area;
    const ScreenRect& o = in.occupied;
    const ScreenRect& s = in.screen;
    const bool empty = o.width <= 0 || o.height <= 0;
    // The free regions in the order they are tried; the window goes to the
    // corner of a region farthest from the cells (top right first).
    const ScreenRect regions[] = {
        empty ? a : Span(o.right() + kGap, a.top, a.right(), a.bottom()),
        Span(a.left, a.top, a.right(), o.top - kGap),
        Span(a.left, a.top, o.left - kGap, a.bottom()),
        Span(a.left, o.bottom() + kGap, a.right(), a.bottom()),
        Span(o.right() + kGap, s.top, s.right(), s.bottom()),
        Span(s.left, s.top, o.left - kGap, s.bottom()),
    };
    for (std::size_t k = 0; k < std::size(regions); ++k) {
        ScreenRect r = regions[k];
        // Within the screen.
        const int left = std::max(r.left, s.left), top = std::max(r.top, s.top);
        r = Span(left, top, std::min(r.right(), s.right()), std::min(r.bottom(), s.bottom()));
        if (r.width < in.minimum_width || r.height < in.minimum_height) continue;
        const int width = std::min(in.preferred_width, r.width), height = std::min(in.preferred_height, r.height);
        const bool left_of_cells = k == 2 || k == 5;
        const int x = left_of_cells ? r.left : r.right() - width;
        const int y = k == 3 ? r.bottom() - height : r.top;
        const ScreenRect placed{x, y, width, height};
        if (!empty && placed.intersects(o)) continue;
        return placed;
    }
    // No room beside the cells: at the drawing area's top right, where the
    // cells drawn from the lower left corner are fewest, leaving the
    // controls right of the area free.
    const int width = std::min(in.preferred_width, s.width), height = std::min(in.preferred_height, s.height);
    return ScreenRect{std::max(s.left, a.right() - width), std::max(s.top, a.top), width, height};
}

}  // namespace karvento
