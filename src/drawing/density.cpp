// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/density.hpp"

#include <algorithm>
#include <stdexcept>

#include "drawing/cells.hpp"
#include "drawing/layout.hpp"

namespace karvento {

namespace {

// A resistive cell by the quantity shown, a conductor in its material's colour,
// the insulator as background.
Colour CellColour(Material m, const CellFlow& flow, const DensityRange& range, const ColourScheme& colours)
{
    const Colour material = colours.material(m);  // refuses a code no material has
    if (IsResistive(m)) return DensityColour(range, ShownValue(flow, range.quantity));
    return IsConductor(m) ? material : colours.background_colour;
}

// Two rings around cell (i, j): on its grid lines and one pixel inside.
void OutlineCell(Surface& surface, const GridGeometry& s, int i, int j, Colour colour)
{
    const int r = s.raster;
    const int left = s.grid_left + i * r, top = s.grid_bottom - (j + 1) * r;
    surface.pen = Pen{colour, 1, PenStyle::Solid};
    surface.brush.style = BrushStyle::Clear;
    surface.Rectangle(left, top, left + r + 1, top + r + 1);
    surface.Rectangle(left + 1, top + 1, left + r, top + r);
}

// `left` and `right` side by side, top-aligned, on the background of `fill`.
Canvas SideBySide(const Canvas& left, const Canvas& right, Colour fill)
{
    Canvas both(left.width() + right.width(), std::max(left.height(), right.height()), fill);
    for (const auto& [part, x0] : {std::pair<const Canvas&, int>{left, 0}, {right, left.width()}})
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(part.pixels().begin() + static_cast<std::ptrdiff_t>(y) * part.width(), part.width(),
                        both.pixels().begin() + static_cast<std::ptrdiff_t>(y) * both.width() + x0);
    return both;
}

// The framed drawing area with the density view, and the colour bar.
void DrawDensityPicture(Surface& area, Surface& bar, const Arrangement& a, const GridGeometry& grid,
                        const ColourScheme& colours, const CurrentField& field, const DensityRange& range,
                        const BarUnit& unit)
{
    LayoutGrid(area, GridGeometry{}, grid, colours);
    DrawDensity(area, a, grid, colours, field, range);
    DrawColourBar(bar, colours, range, unit);
}

}  // namespace

void DrawDensity(Surface& surface, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours,
                 const CurrentField& field, const DensityRange& range)
{
    if (field.columns != s.nx || field.rows != s.ny)
        throw std::invalid_argument("the current field does not belong to this grid");
    ClearDrawingArea(surface, s, colours);
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material m = a.quad[i][j];
            FillCell(surface, s, i, j, CellColour(m, field.at(i, j), range, colours));
            DrawCellSign(surface, s, i, j, m, colours);
        }
    }
    surface.brush.style = BrushStyle::Clear;
    DrawGridLines(surface, s, colours);
    if (const auto& hot = ShownPeak(field, range.quantity)) OutlineCell(surface, s, hot->column, hot->row, kHotSpotOutline);
}

Canvas RenderDensityView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                         const CurrentField& field, const DensityRange& range, const BarUnit& unit)
{
    Canvas area(grid.area_right, grid.area_bottom);
    Canvas bar(kColourBarStripWidth, grid.area_bottom, colours.background_colour);
    DrawDensityPicture(area, bar, a, grid, colours, field, range, unit);
    return SideBySide(area, bar, colours.background_colour);
}

Recording RecordDensityView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                            const CurrentField& field, const DensityRange& range, const BarUnit& unit)
{
    Recorder area(grid.area_right, grid.area_bottom);
    Recorder bar(kColourBarStripWidth, grid.area_bottom);
    DrawDensityPicture(area, bar, a, grid, colours, field, range, unit);
    Recording both = area.Take();
    both.width += bar.width();
    AppendShifted(both, bar.recording(), grid.area_right, 0);
    return both;
}

}  // namespace karvento
