// SPDX-License-Identifier: GPL-3.0-or-later
// The colour bar of the density view: the colour map from its low end at the
// bottom to its high end at the top, marked with round numbers, drawn on a
// surface of its own (a strip beside a picture, or a panel of the analysis
// window).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "drawing/canvas.hpp"
#include "drawing/recording.hpp"
#include "drawing/surface.hpp"
#include "drawing/colours.hpp"
#include "drawing/density_scale.hpp"
#include "model/messages.hpp"

namespace karvento {

// What the numbers on the bar mean.
struct BarUnit {
    // A number is the value shown (A per cell width, or W per cell, at 1 A)
    // times this factor: 1, or PhysicalFigures::current_density_per_unit
    // for A/mm (power_density_per_unit for W/mm²).
    double factor = 1.0;
    // Written above the bar, e.g. "A/mm".
    std::string caption = "A";
    // The numbers: three significant digits (-1), or this many decimals.
    int decimals = -1;
};

// The factors from the values of a cell at 1 A to physical units: A/mm per
// (A per cell width), and W/mm² per W.
struct PhysicalFactors {
    double current = 0;
    double power = 0;
};

// The unit of the bar for quantity q: with physical factors "A/mm" or
// "W/mm²" followed by `suffix` (e.g. " bei 1 A"), else per cell at 1 A ("A
// per cell width" or "W per cell at 1 A"; German "A je Zellbreite", "W je
// Zelle bei 1 A").
BarUnit DensityBarUnit(DensityQuantity q, Language language, const std::optional<PhysicalFactors>& physical,
                       std::string_view suffix = "");

// Where the parts of a bar lie on a canvas of width × height pixels with
// text font_height pixels high.
struct ColourBarLayout {
    int left = 0, right = 0;  // columns of the colours, both included
    int top = 0, bottom = 0;  // rows of the colours: top shows the high end
    int tick_x = 0;           // first column of a tick mark (4 pixels long)
    int label_x = 0;          // left edge of the numbers
    bool fits = false;        // room for the bar (else only the background)

    // The row of position t (0 low … 1 high) on the bar.
    int Row(double t) const;
};

ColourBarLayout ColourBarLayoutFor(int width, int height, int font_height);

// Fills the surface with the background colour and draws the caption at the
// top left, the outlined bar, and tick marks with numbers (printf "%.3g",
// or the unit's decimals; always "." as decimal point) in the frame colour: the two ends of the range
// and those of DensityTicks that leave room between the numbers. Text uses
// surface.font (its family and height); needs a QGuiApplication. A surface
// too small for the bar keeps just the background and what text fits; a
// unit factor that is not finite and positive leaves out the numbers.
void DrawColourBar(Surface& surface, const ColourScheme& colours, const DensityRange& range, const BarUnit& unit);

// Width of the strip that carries the colour bar in a picture.
inline constexpr int kColourBarStripWidth = 100;

// A picture of a view with its colour bar: `draw_area` draws the framed
// drawing area on a surface of width × height pixels, and to its right,
// top-aligned, a strip kColourBarStripWidth pixels wide and as high carries
// the colour bar, on the background colour. As pixels or as shapes.
using DrawArea = std::function<void(Surface& area)>;
Canvas RenderWithColourBar(int width, int height, const ColourScheme& colours, const DensityRange& range,
                           const BarUnit& unit, const DrawArea& draw_area);
Recording RecordWithColourBar(int width, int height, const ColourScheme& colours, const DensityRange& range,
                              const BarUnit& unit, const DrawArea& draw_area);

}  // namespace karvento
