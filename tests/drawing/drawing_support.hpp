// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the drawing tests: a laid-out state and ways to look at pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/layout.hpp"
#include "model/arrangement.hpp"
#include "model/calculate.hpp"
#include "model/grid_geometry.hpp"
#include "model/solution.hpp"

namespace karvento {

inline void PrintTo(const Colour& c, std::ostream* os)
{
    *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kGrey{128, 128, 128};

// The start-up arrangement in the light scheme, and a window-sized canvas.
class DrawingTest : public ::testing::Test {
protected:
    // Lays the grid out for a window of width × height at a.raster.
    void LayoutWindow(int width, int height)
    {
        canvas = Canvas(width, height);
        const GridGeometry grid = LayoutGeometry(width, height, a.raster);
        LayoutGrid(canvas, g, grid, colours);
        g = grid;
    }
    // Lays out the window whose grid is nx × ny cells at `raster`.
    void LayoutCells(int raster, int nx, int ny)
    {
        a.raster = static_cast<std::uint16_t>(raster);
        LayoutWindow(WindowWidthForGrid(nx, raster), WindowHeightForGrid(ny, raster));
    }
    // Lays out the canvas's window again at a.raster, erasing the old area.
    void Relayout()
    {
        const GridGeometry grid = LayoutGeometry(canvas.width(), canvas.height(), a.raster);
        LayoutGrid(canvas, g, grid, colours);
        g = grid;
    }
    void UseScheme(bool light) { colours = SetColours(light); }
    CalcOutcome Calc() { return Calculate(a, g, *solution_, *workspace_); }

    Arrangement a;
    GridGeometry g;
    ColourScheme colours = SetColours(true);
    std::unique_ptr<Solution> solution_ = std::make_unique<Solution>();
    Solution& sol = *solution_;
    std::unique_ptr<CalcWorkspace> workspace_ = std::make_unique<CalcWorkspace>();
    Canvas canvas{1, 1};
};

// Number of pixels of colour c in the rectangle x0..x1, y0..y1 (inclusive).
inline int CountColour(const Canvas& canvas, Colour c, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += canvas.pixel(x, y) == c;
    return n;
}

// The pixels x0..x1, y0..y1 as text, one line per row: 'B' black, 'W' white,
// '.' grey, '?' anything else.
inline std::string Picture(const Canvas& canvas, int x0, int y0, int x1, int y1)
{
    std::string text;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Colour c = canvas.pixel(x, y);
            text += c == kBlack ? 'B' : c == kWhite ? 'W' : c == kGrey ? '.' : '?';
        }
        text += '\n';
    }
    return text;
}

}  // namespace karvento
