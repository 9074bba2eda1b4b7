// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>

#include "drawing/views.hpp"
#include "model/checked.hpp"

namespace karvento {

namespace {

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kWhite{255, 255, 255};

// The cell across a side: a conductor (an electrode or a terminal, whose
// resistors vanish), or not (any other material, or no cell).
bool ConductorAt(const Arrangement& a, const GridGeometry& g, int i, int j)
{
    // The bounds test comes before the quad lookup so that no index outside the grid is read. A
    // side on the grid's edge counts as non-conductor, so it still gets its resistor.
    return i >= 0 && i < g.nx && j >= 0 && j < g.ny && IsConductor(a.quad[i][j]);
}

}  // namespace

// A resistor one raster long runs from the node at (x, y) along one axis. It has leads from 0 to q
// = r/4 and from 3q to r, a white box 2e wide (e = r/8) between them, and a small white square at
// each node. With r = 20 the values are q = 5 and e = 2, so the box covers x-2..x+2 and y+5..y+15.
void DrawResistor(Surface& surface, int raster, std::uint16_t x_node, std::uint16_t y_node, bool vertical, Colour colour)
{
    const int x = x_node, y = y_node;
    const int r = raster, q = r / 4, e = r / 8;
    surface.pen.colour = colour;
    surface.pen.width = 1;
    surface.brush = Brush{kWhite, BrushStyle::Solid};
    if (vertical) {
        surface.MoveTo(x, y);
        surface.LineTo(x, y + q);
        surface.MoveTo(x, y + 3 * q);
        // LineTo stops short of its end, so r + 1 makes the lead reach the far node at y + r.
        surface.LineTo(x, y + r + 1);
        surface.Rectangle(x - 1, y - 1, x + 2, y + 2);
        surface.Rectangle(x - 1, y + r - 1, x + 2, y + r + 2);
        surface.Rectangle(x - e, y + q, x + e + 1, y + 3 * q + 1);
    } else {
        surface.MoveTo(x, y);
        surface.LineTo(x + q, y);
        surface.MoveTo(x + 3 * q, y);
        surface.LineTo(x + r + 1, y);
        surface.Rectangle(x - 1, y - 1, x + 2, y + 2);
        surface.Rectangle(x + r - 1, y - 1, x + r + 2, y + 2);
        surface.Rectangle(x + q, y - e, x + 3 * q + 1, y + e + 1);
    }
    // Always leaves a black pen and a clear brush, whatever colour the symbol had.
    surface.pen.colour = kBlack;
    surface.brush.style = BrushStyle::Clear;
}

bool DrawNetwork(Surface& surface, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours,
                 const ErrorReport& report_error)
{
    // The orientation and colour handed to each symbol.
    bool vertical = true;
    Colour network_colour = kBlack;
    // The lambda reads vertical and network_colour by reference at every call, so changing them
    // between passes changes every later symbol.
    const auto symbol = [&](int x, int y) {
        DrawResistor(surface, s.raster, checked_narrow<std::uint16_t>(x), checked_narrow<std::uint16_t>(y), vertical,
                     network_colour);
    };

    // White area with a black frame in either scheme; the pen is solid for
    // the symbols' leads and outlines.
    surface.brush = Brush{kWhite, BrushStyle::Solid};
    surface.pen = Pen{kBlack, 1, PenStyle::Solid};
    surface.Rectangle(s.area_left, s.area_top, s.area_right, s.area_bottom);
    surface.brush.style = BrushStyle::Clear;

    const int r = s.raster;
    // The first pass draws vertical resistors on the left and right side of each non-conductor
    // cell. y is the cell's bottom row and y - r its top row, so each symbol runs down its side.
    // The pass skips sides that touch a conductor.
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            if (IsConductor(a.quad[i][j])) continue;
            const int x = s.grid_left + i * r, y = s.grid_bottom - j * r;
            if (!ConductorAt(a, s, i - 1, j)) symbol(x, y - r);
            if (!ConductorAt(a, s, i + 1, j)) symbol(x + r, y - r);
        }
    }

    // The second pass draws horizontal resistors on the bottom (y) and top (y - r) sides.
    vertical = false;
    network_colour = kBlack;
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            // A material code outside 0..kMaterialCount-1 reports the cell and its value, then
            // ends the drawing with false. Symbols already drawn stay on the surface.
            const int value = material_code(a.quad[i][j]);
            if (value < 0 || value >= kMaterialCount) {
                report_error("Bei i = " + std::to_string(i) + "  und  j = " + std::to_string(j) +
                             " ist der Wert  quad[i,j] = " + std::to_string(value) + " unzulässig!\r\r");
                return false;
            }
            if (IsConductor(a.quad[i][j])) continue;
            const int x = s.grid_left + i * r, y = s.grid_bottom - j * r;
            if (!ConductorAt(a, s, i, j - 1)) symbol(x, y);
            if (!ConductorAt(a, s, i, j + 1)) symbol(x, y - r);
        }
    }

    // The third pass fills each conductor cell in its material colour, boundary pixels included:
    // x..x+r and y-r..y. It runs last, so it paints over the node squares and lead ends that reach
    // into that cell.
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material m = a.quad[i][j];
            if (!IsConductor(m)) continue;
            const int x = s.grid_left + i * r, y = s.grid_bottom - j * r;
            network_colour = colours.material(m);
            surface.pen.colour = network_colour;
            surface.brush = Brush{network_colour, BrushStyle::Solid};
            surface.Rectangle(x, y, x + r + 1, y - r - 1);
            surface.brush.style = BrushStyle::Clear;
        }
    }
    return true;
}

}  // namespace karvento
