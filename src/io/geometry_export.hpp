// SPDX-License-Identifier: GPL-3.0-or-later
// An arrangement as drawings: every material's regions as closed polygons
// in µm from the lower-left corner of the grid (cell (i, j) spans
// [i·pitch, (i + 1)·pitch] × [j·pitch, (j + 1)·pitch]; in the DXF shifted
// by the file's origin, the coordinates of the drawing it came from), one DXF layer or
// SVG path per material named by ExportKey, the insulator included so that
// the drawing spans the whole grid. Importing such a file at the same pitch
// gives the same cells back; the file's settings travel with it.
//
// And the cut path of a trim as DXF: the kerf's centre line through the
// cut cells' centres, one polyline per straight or turning run of cells
// that share a side, a POINT for a run of one cell, on layer "cut".
#pragma once

#include <string>
#include <vector>

#include "analysis/cut.hpp"
#include "io/geometry.hpp"
#include "model/arrangement_file.hpp"

namespace karvento {

struct MaterialRegions {
    Material material = Material::Iso;
    std::vector<Ring> rings;  // µm; outer boundaries counter-clockwise, holes clockwise
};

// The regions of every material the file has, in material order.
std::vector<MaterialRegions> ArrangementRegions(const ArrangementFile& file, double pitch_um);

// The header lines ("key value") of the file as written.
std::vector<std::string> ArrangementSettings(const ArrangementFile& file);

// The text of the files; throw std::runtime_error when the DXF library
// cannot write its temporary file.
std::string RegionsDxf(const ArrangementFile& file, double pitch_um);
std::string RegionsSvg(const ArrangementFile& file, double pitch_um);
// `origin`: where the grid's lower-left corner lies (µm), for a drawing
// imported from elsewhere on the substrate.
std::string CutPathDxf(const std::vector<CutCell>& cells, double pitch_um, Point origin = {});

}  // namespace karvento
