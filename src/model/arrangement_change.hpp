// SPDX-License-Identifier: GPL-3.0-or-later
// One edit of the document, stored as what it changes: the cells with their
// material before and after, and the settings of the document (raster,
// sheet resistances, cell size) before and after. Applied forwards it makes
// the edit, backwards it takes it back.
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

// The settings of a document that an edit may change besides its cells.
struct DocumentSettings {
    std::uint16_t raster = 0;
    Extended sheet1 = 0, sheet2 = 0;
    Extended sheet_conductance = 0;  // edge_conductance[4]
    Extended pitch_um = 0;

    friend bool operator==(const DocumentSettings&, const DocumentSettings&) = default;
};
DocumentSettings SettingsOf(const Arrangement& a);

struct ArrangementChange {
    std::vector<CellChange> cells;   // only cells whose material changes
    DocumentSettings before, after;

    bool changes_raster() const { return before.raster != after.raster; }
    bool changes_sheets() const
    {
        return before.sheet1 != after.sheet1 || before.sheet2 != after.sheet2 ||
               before.sheet_conductance != after.sheet_conductance;
    }
    bool changes_pitch() const { return before.pitch_um != after.pitch_um; }
    bool empty() const { return cells.empty() && before == after; }
};

// Painting the cells of columns x0..x1 and rows y0..y1 with m.
ArrangementChange PaintChange(const Arrangement& a, int x0, int y0, int x1, int y1, Material m);
// Turning the listed cells (column, row) into m, one after the other.
ArrangementChange CellsChange(const Arrangement& a, const std::vector<std::pair<int, int>>& cells, Material m);
// A new raster, which empties the whole grid.
ArrangementChange RasterChange(const Arrangement& a, std::uint16_t raster);
// New sheet resistances of the two materials (CheckSheetResistances must
// accept them), with the edge conductance of material 2 that they give.
ArrangementChange SheetsChange(const Arrangement& a, Extended sheet1, Extended sheet2);
// A new cell size in micrometres.
ArrangementChange PitchChange(const Arrangement& a, Extended pitch_um);
// The whole document replaced by `after` (its cells, raster and settings).
ArrangementChange ReplaceChange(const Arrangement& a, const Arrangement& after);

// Makes the change (forward) or takes it back.
void ApplyChange(Arrangement& a, const ArrangementChange& change, bool forward);

}  // namespace karvento
