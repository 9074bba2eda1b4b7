// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/cells.hpp"
#include "drawing/layout.hpp"
#include "drawing/views.hpp"

namespace karvento {

void DrawRegions(Canvas& canvas, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours)
{
    ClearDrawingArea(canvas, s, colours);
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material m = a.quad[i][j];
            FillCell(canvas, s, i, j, colours.material(m));
            DrawCellSign(canvas, s, i, j, m, colours);
        }
    }

    canvas.brush.style = BrushStyle::Clear;
    DrawGridLines(canvas, s, colours);
}

}  // namespace karvento
