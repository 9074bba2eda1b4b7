// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/arrangement_change.hpp"

#include "model/checked.hpp"

namespace karvento {

namespace {

ArrangementChange Unchanged(const Arrangement& a)
{
    ArrangementChange change;
    change.raster_before = change.raster_after = a.raster;
    change.sheet_before = change.sheet_after = a.edge_conductance[material_code(Material::Wid2)];
    return change;
}

void Record(ArrangementChange& change, const Arrangement& a, int i, int j, Material m)
{
    const Material before = a.quad[i][j];
    if (before != m)
        change.cells.push_back({checked_narrow<std::uint8_t>(i), checked_narrow<std::uint8_t>(j), before, m});
}

}  // namespace

ArrangementChange PaintChange(const Arrangement& a, int x0, int y0, int x1, int y1, Material m)
{
    ArrangementChange change = Unchanged(a);
    for (int i = x0; i <= x1; ++i)
        for (int j = y0; j <= y1; ++j) Record(change, a, i, j, m);
    return change;
}

ArrangementChange CellsChange(const Arrangement& a, const std::vector<std::pair<int, int>>& cells, Material m)
{
    ArrangementChange change = Unchanged(a);
    Arrangement after = a;
    for (const auto& [i, j] : cells) {
        Record(change, after, i, j, m);
        after.quad[i][j] = m;
    }
    return change;
}

ArrangementChange RasterChange(const Arrangement& a, std::uint16_t raster)
{
    ArrangementChange change = Unchanged(a);
    change.raster_after = raster;
    for (int i = 0; i < kQuadColumns; ++i)
        for (int j = 0; j < kQuadRows; ++j) Record(change, a, i, j, Material::Iso);
    return change;
}

ArrangementChange SheetChange(const Arrangement& a, Extended conductance)
{
    ArrangementChange change = Unchanged(a);
    change.sheet_after = conductance;
    return change;
}

void ApplyChange(Arrangement& a, const ArrangementChange& change, bool forward)
{
    if (forward) {
        for (const CellChange& c : change.cells) a.quad[c.column][c.row] = c.after;
    } else {
        for (auto c = change.cells.rbegin(); c != change.cells.rend(); ++c) a.quad[c->column][c->row] = c->before;
    }
    a.raster = forward ? change.raster_after : change.raster_before;
    a.edge_conductance[material_code(Material::Wid2)] = forward ? change.sheet_after : change.sheet_before;
}

}  // namespace karvento
