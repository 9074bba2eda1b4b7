// Helpers for the drawing tests: a laid-out state and ways to look at pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "drawing/canvas.hpp"
#include "drawing/layout.hpp"
#include "model/state.hpp"

namespace karvento {

inline void PrintTo(const Colour& c, std::ostream* os)
{
    *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kGrey{128, 128, 128};

// A state after start-up, light scheme, and a window-sized canvas.
class DrawingTest : public ::testing::Test {
protected:
    DrawingTest() { InitState(s); SetColours(s); }

    // Lays the grid out for a window of width × height.
    void LayoutWindow(int width, int height)
    {
        canvas = Canvas(width, height);
        caption = LayoutGrid(s, canvas, width, height);
    }
    // Lays out the window whose grid is nx × ny cells at `raster`.
    void LayoutCells(int raster, int nx, int ny)
    {
        s.raster = static_cast<std::uint16_t>(raster);
        LayoutWindow(nx * raster + 295, ny * raster + 58);
    }

    std::unique_ptr<State> state_ = std::make_unique<State>();
    State& s = *state_;
    Canvas canvas{1, 1};
    std::string caption;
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
