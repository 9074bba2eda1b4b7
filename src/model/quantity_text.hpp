// SPDX-License-Identifier: GPL-3.0-or-later
// Physical quantities as the German window writes them: a decimal comma,
// SI prefixes, lengths in µm or mm, whatever the user's locale.
#pragma once

#include <string>

#include "model/material.hpp"

namespace karvento {

// A resistance with nine significant digits and a prefix that puts one to
// three digits before the comma: "6,25956127 kΩ", "200,000000 Ω".
std::string ResistanceText(Extended ohm);

// Lengths in micrometres, in the unit `mm` asks for: "2,40 mm" (two or three
// decimals, as the value needs), "37,5 µm" (at most four significant digits).
std::string LengthText(Extended um, bool mm);
// In mm from 1000 µm on, else in µm.
std::string LengthText(Extended um);

// A rectangle of columns × rows cells of `pitch_um`: its sides and how many
// squares it is along its longer side ("2,40 mm × 0,60 mm = 4 Quadrate").
std::string RectangleText(int columns, int rows, Extended pitch_um);

// The scale bar of the drawing area: a round length (1, 2 or 5 times a power
// of ten µm) whose bar is between min_pixels and 2.5 · min_pixels long on a
// grid of `raster` pixels per cell of `pitch_um`.
struct ScaleBar {
    int pixels = 0;
    std::string label;   // "1 mm", "200 µm"
};
ScaleBar ScaleBarFor(int raster, Extended pitch_um, int min_pixels = 60);

// A sheet resistance typed into the lists of the main window, as they show
// it: "4,7 kΩ", "100 Ω", "0,25 Ω" (reads back as exactly the value).
std::string SheetText(Extended ohm_per_square);

// The smallest round cell size of at least `um` micrometres (1, 1.25, 1.5,
// 2, 2.5, 3, 4, 5, 6 or 8 times a power of ten: 25 µm, not 30.7), written as
// the window writes it ("40", "12,5", "0,25"); "?" when um is not above 0.
std::string RoundCellSizeText(double um);

// A number with `significant` digits as "%g" writes it, with a decimal comma:
// "9926,2", "0,0125", "1e-05" → "1e-05" keeps its exponent.
std::string GermanNumber(double v, int significant);

// A resistance with `significant` digits and the prefix that puts one to
// three digits before the comma: "9,9262 kΩ", "100 Ω", "-2,5 mΩ".
std::string OhmText(double ohm, int significant);

}  // namespace karvento
