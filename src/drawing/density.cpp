// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/density.hpp"

#include <stdexcept>

#include "drawing/cells.hpp"
#include "drawing/layout.hpp"

namespace karvento {

namespace {

// A resistive cell by the quantity shown, a conductor in its material's colour,
// the insulator as background.
Colour CellColour(Material m, const CellFlow& flow, const DensityRange& range, const ColourScheme& colours)
{
    // The colour is looked up before the branch, so an invalid code throws even where its colour
    // would not be used.
    const Colour material = colours.material(m);  // refuses a code no material has
    if (IsResistive(m)) return DensityColour(range, ShownValue(flow, range.quantity));
    return IsConductor(m) ? material : colours.background_colour;
}

}  // namespace

void DrawDensity(Surface& surface, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours,
                 const CurrentField& field, const DensityRange& range)
{
    // field.at is indexed with the same i, j as the grid, so a field of another size is refused
    // before anything is drawn.
    if (field.columns != s.nx || field.rows != s.ny)
        throw std::invalid_argument("the current field does not belong to this grid");
    ClearDrawingArea(surface, s, colours);
    // Each cell's sign is drawn right after its own fill, and all fills come before the grid
    // lines.
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material m = a.quad[i][j];
            FillCell(surface, s, i, j, CellColour(m, field.at(i, j), range, colours));
            DrawCellSign(surface, s, i, j, m, colours);
        }
    }
    surface.brush.style = BrushStyle::Clear;
    // The grid lines are drawn after every fill because FillCell paints over the grid lines around
    // each cell; the hot-spot outline comes next so it lies on top of them.
    DrawGridLines(surface, s, colours);
    if (const auto& hot = ShownPeak(field, range.quantity)) OutlineCell(surface, s, hot->column, hot->row, kHotSpotOutline);
}

Canvas RenderDensityView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                         const CurrentField& field, const DensityRange& range, const BarUnit& unit)
{
    // The lambda holds references to this function's arguments and runs before RenderWithColourBar
    // returns.
    return RenderWithColourBar(grid.area_right, grid.area_bottom, colours, range, unit, [&](Surface& area) {
        LayoutGrid(area, GridGeometry{}, grid, colours);
        DrawDensity(area, a, grid, colours, field, range);
    });
}

Recording RecordDensityView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                            const CurrentField& field, const DensityRange& range, const BarUnit& unit)
{
    return RecordWithColourBar(grid.area_right, grid.area_bottom, colours, range, unit, [&](Surface& area) {
        LayoutGrid(area, GridGeometry{}, grid, colours);
        DrawDensity(area, a, grid, colours, field, range);
    });
}

}  // namespace karvento
