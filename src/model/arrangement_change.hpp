// SPDX-License-Identifier: GPL-3.0-or-later
// One edit of the document, stored as what it changes: the cells with their
// material before and after, and the raster and the sheet resistance of
// material 2 before and after. Applied forwards it makes the edit, backwards
// it takes it back.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/arrangement.hpp"

namespace karvento {

struct CellChange {
    std::uint8_t column = 0, row = 0;
    Material before = Material::Iso, after = Material::Iso;
};

struct ArrangementChange {
    std::vector<CellChange> cells;         // only cells whose material changes
    std::uint16_t raster_before = 0, raster_after = 0;
    Extended sheet_before = 0, sheet_after = 0;  // edge_conductance[4]

    bool changes_raster() const { return raster_before != raster_after; }
    bool changes_sheet() const { return sheet_before != sheet_after; }
    bool empty() const { return cells.empty() && !changes_raster() && !changes_sheet(); }
};

// Painting the cells of columns x0..x1 and rows y0..y1 with m.
ArrangementChange PaintChange(const Arrangement& a, int x0, int y0, int x1, int y1, Material m);
// Turning the listed cells (column, row) into m, one after the other.
ArrangementChange CellsChange(const Arrangement& a, const std::vector<std::pair<int, int>>& cells, Material m);
// A new raster, which empties the whole grid.
ArrangementChange RasterChange(const Arrangement& a, std::uint16_t raster);
// A new edge conductance of material 2.
ArrangementChange SheetChange(const Arrangement& a, Extended conductance);

// Makes the change (forward) or takes it back.
void ApplyChange(Arrangement& a, const ArrangementChange& change, bool forward);

}  // namespace karvento
