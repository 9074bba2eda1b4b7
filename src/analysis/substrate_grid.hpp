// SPDX-License-Identifier: GPL-3.0-or-later
// The thermal grid of a film on its substrate. The drawing (the rectangle
// of the painted cells) keeps the film's cells; around it, up to the
// substrate's edges, columns and rows grow geometrically from the cell size
// (a tensor grid), so a substrate of centimetres costs a few dozen cells
// more per side. Film cells outside the drawing (insulator) lie in the
// coarse cell that holds their centre, or off the substrate. Each cell's
// own conductance follows the mounting: h·A in free air; on a carrier
// A/(t_s/k_s + t_a/k_a) through the substrate and the adhesive, plus h/2·A
// for the upper face; on a board h·A plus, for each termination (the cells
// of one electrode material), 1/R_th shared among its cells by area.
#pragma once

#include "analysis/analysis_result.hpp"
#include "analysis/film.hpp"
#include "analysis/heat.hpp"
#include "analysis/thermal.hpp"

namespace karvento {

struct SubstrateGrid {
    ThermalGrid grid;
    SubstrateLayout layout;
};

// The rectangle of the film's cells that are not insulator; the whole film
// when there is none.
CellRect PaintedExtent(const Film& film);

// The grid for the film's cells on the substrate of `input` (its inputs
// checked by CheckHeatInput); SubstrateSize when the drawing does not fit
// on the substrate where it is placed, ModelRange when the substrate
// conducts so much better than it loses heat that the temperatures cannot
// be computed to double precision.
AnalysisResult<SubstrateGrid> BuildSubstrateGrid(const Film& film, const HeatInput& input);

// The widths of cells from a fine region of cells of side `cell` outwards
// across a margin: cell·g, cell·g², … with the last one fitted so that they
// fill the margin exactly (none for a margin below a millionth of a cell).
std::vector<double> GrowingCells(double margin, double cell, double growth);

}  // namespace karvento
