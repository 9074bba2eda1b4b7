// SPDX-License-Identifier: GPL-3.0-or-later
// From drawn shapes to cells: every cell takes the material that covers
// the largest part of its area (what no shape covers is insulator); on a
// tie the more conductive material wins (an electrode before a resistance
// material before the insulator; among equals the lower material code).
// An electrode that covers some area but wins no cell keeps the cell it
// covers most, so a thin contact is never lost.
//
// The area is measured on `samples` lines across every cell (the midpoint
// rule in y), exactly along each line in x: straight edges within a cell
// come out exact, corners and curves within about 1/samples².
#pragma once

#include <vector>

#include "analysis/film.hpp"
#include "io/geometry_map.hpp"

namespace karvento {

struct RasterGrid {
    double x0 = 0, y0 = 0;  // µm: the lower-left corner of cell (0, 0)
    double cell = 0;        // µm
    int columns = 0, rows = 0;
};

// The grid of `pitch` µm cells over the layout's extent (or, without one,
// the bounds of its shapes), aligned to the drawing's origin: its cell
// edges lie at whole multiples of the pitch (an edge within 1e-6 of a
// cell of a grid line counts as on it). Throws
// ImportError for a pitch that is not a positive finite number
// (AnalysisCellSize), a coordinate that is not finite, or a grid of more
// than max_columns × max_rows cells.
RasterGrid GridOver(const Layout& layout, double pitch, int max_columns, int max_rows);

// The same area in cells k times smaller.
RasterGrid Refined(const RasterGrid& grid, int k);

struct KeptCell {
    Material material = Material::Plus;
    int column = 0, row = 0;
};

struct Raster {
    Film film;                   // grid.columns × grid.rows cells, default conductances
    std::vector<KeptCell> kept;  // electrodes that won no cell by area
};

Raster Rasterise(const Layout& layout, const RasterGrid& grid, int samples = 8);

}  // namespace karvento
