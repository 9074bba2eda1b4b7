// SPDX-License-Identifier: GPL-3.0-or-later
// The density view of the drawing area ("Stromdichte"): where the current
// of a solved arrangement flows, with its colour bar.
//
// Typical use after a successful calculation:
//   const Film film = FilmOf(a, grid.nx, grid.ny);
//   const auto field = ComputeCurrentField(film, CornerPotentials(solution, film));
//   const DensityRange range = DensityRangeOf(a, *field, DensityScale::Linear);
//   DrawDensity(canvas, a, grid, colours, *field, range);
//   DrawColourBar(bar_canvas, colours, range, BarUnit{});
#pragma once

#include "analysis/field.hpp"
#include "drawing/canvas.hpp"
#include "drawing/recording.hpp"
#include "drawing/colour_bar.hpp"
#include "drawing/colours.hpp"
#include "drawing/density_scale.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"

namespace karvento {

// The outline of the cell with the largest value shown, in both
// schemes: magenta stands apart from every colour of the map, from the
// electrodes and from both backgrounds.
inline constexpr Colour kHotSpotOutline{255, 0, 255};

// Every resistive cell (Wid1, Wid2) in the colour of its |J| or power
// (range.quantity) in `range`, the electrodes in their colours with their
// signs, the insulator in the background colour, the dotted grid, and the
// hot spot of that quantity (field.peak_current or field.peak_power) outlined 2 pixels wide in kHotSpotOutline on and just
// inside its grid lines. The field must be of this grid (nx × ny cells,
// std::invalid_argument otherwise); a material no cell can have throws
// RangeError. Leaves a clear brush and a solid pen one pixel wide. Needs a
// QGuiApplication for the electrode signs.
void DrawDensity(Surface& surface, const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                 const CurrentField& field, const DensityRange& range);

// The picture of the density view: the framed drawing area exactly as
// RenderView draws the other views (area_right × area_bottom pixels), and to
// its right a strip kColourBarStripWidth pixels wide with the colour bar.
Canvas RenderDensityView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                         const CurrentField& field, const DensityRange& range, const BarUnit& unit);

// The same picture as shapes.
Recording RecordDensityView(const Arrangement& a, const GridGeometry& grid, const ColourScheme& colours,
                            const CurrentField& field, const DensityRange& range, const BarUnit& unit);

}  // namespace karvento
