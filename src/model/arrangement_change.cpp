// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/arrangement_change.hpp"

#include "model/checked.hpp"

namespace karvento {

DocumentSettings SettingsOf(const Arrangement& a)
{
    // The values follow the field order of DocumentSettings: raster, sheet1, sheet2,
    // sheet_conductance, pitch_um. line_count is not among them.
    return {a.raster, a.sheet1, a.sheet2, a.edge_conductance[material_code(Material::Wid2)], a.pitch_um};
}

namespace {

// Before and after start out equal and the cell list empty, so empty() holds until the caller sets
// something.
ArrangementChange Unchanged(const Arrangement& a)
{
    ArrangementChange change;
    change.before = change.after = SettingsOf(a);
    return change;
}

// A cell is recorded only when its material differs from m. The before value comes from the
// arrangement passed in. Columns up to 101 and rows up to 62 fit the uint8_t fields.
void Record(ArrangementChange& change, const Arrangement& a, int i, int j, Material m)
{
    const Material before = a.quad[i][j];
    if (before != m)
        change.cells.push_back({checked_narrow<std::uint8_t>(i), checked_narrow<std::uint8_t>(j), before, m});
}

// line_count is not part of DocumentSettings, so applying a change never alters it.
void ApplySettings(Arrangement& a, const DocumentSettings& s)
{
    a.raster = s.raster;
    a.sheet1 = s.sheet1;
    a.sheet2 = s.sheet2;
    a.edge_conductance[material_code(Material::Wid2)] = s.sheet_conductance;
    a.pitch_um = s.pitch_um;
}

}  // namespace

// Both bounds are inclusive. When x0 > x1 or y0 > y1 no cells are recorded, and the change stays
// empty.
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
    // Each cell is read from a working copy that already holds the earlier steps. A cell listed
    // twice is therefore recorded only once: the second time it already holds m.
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
    change.after.raster = raster;
    // Every cell of the whole quad is reset to Iso, including column nx and row ny. Only cells
    // that are not already Iso end up in the list.
    for (int i = 0; i < kQuadColumns; ++i)
        for (int j = 0; j < kQuadRows; ++j) Record(change, a, i, j, Material::Iso);
    return change;
}

ArrangementChange SheetsChange(const Arrangement& a, Extended sheet1, Extended sheet2)
{
    // The throw comes before anything is built, so a refused pair yields no change at all.
    if (CheckSheetResistances(sheet1, sheet2)) throw RangeError("Unzulässige Flächenwiderstände");
    ArrangementChange change = Unchanged(a);
    change.after.sheet1 = sheet1;
    change.after.sheet2 = sheet2;
    change.after.sheet_conductance = RatioConductance(sheet1, sheet2);
    return change;
}

ArrangementChange PitchChange(const Arrangement& a, Extended pitch_um)
{
    if (!PitchAllowed(pitch_um)) throw RangeError("Unzulässige Zellgröße");
    ArrangementChange change = Unchanged(a);
    change.after.pitch_um = pitch_um;
    return change;
}

ArrangementChange ReplaceChange(const Arrangement& a, const Arrangement& after)
{
    ArrangementChange change = Unchanged(a);
    // The settings are taken from `after`, but line_count is not among them and is not replaced.
    change.after = SettingsOf(after);
    for (int i = 0; i < kQuadColumns; ++i)
        for (int j = 0; j < kQuadRows; ++j) Record(change, a, i, j, after.quad[i][j]);
    return change;
}

void ApplyChange(Arrangement& a, const ArrangementChange& change, bool forward)
{
    if (forward) {
        for (const CellChange& c : change.cells) a.quad[c.column][c.row] = c.after;
    } else {
        // Going back walks the list in reverse, so a cell listed more than once ends at the before
        // value of its first entry.
        for (auto c = change.cells.rbegin(); c != change.cells.rend(); ++c) a.quad[c->column][c->row] = c->before;
    }
    ApplySettings(a, forward ? change.after : change.before);
}

}  // namespace karvento
