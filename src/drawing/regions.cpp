// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cells.hpp"
#include "drawing/layout.hpp"
#include "drawing/views.hpp"

namespace karvento {

// All cells are filled and signed first. The brush is then cleared and the dotted grid is drawn
// over them, which leaves a solid pen.
void DrawRegions(Surface& surface, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours)
{
    ClearDrawingArea(surface, s, colours);
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material m = a.quad[i][j];
            FillCell(surface, s, i, j, colours.material(m));
            DrawCellSign(surface, s, i, j, m, colours);
        }
    }

    // The cell drawing may leave a solid brush; DrawGridLines does not reset it.
    surface.brush.style = BrushStyle::Clear;
    DrawGridLines(surface, s, colours);
}

}  // namespace karvento
