// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing/colour_bar.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

#include "drawing/colour_map.hpp"
#include "model/format.hpp"

namespace karvento {

namespace {

constexpr int kPad = 6;        // space to the canvas's edges
constexpr int kBarWidth = 12;  // columns of colour inside the outline
constexpr int kTickLength = 4;

// A number for the bar, already multiplied by the unit factor, and the surface row its tick sits
// on.
struct Label {
    double value;
    int row;
};

// The labels that keep a full text height apart, the ends first.
std::vector<Label> Spaced(const std::vector<Label>& candidates, int font_height)
{
    // This is greedy: a candidate is kept only if its row is more than font_height from every row
    // kept before, so earlier candidates win. With height 12, rows 20 and 30 keep only 20.
    std::vector<Label> kept;
    for (const Label& c : candidates) {
        bool room = true;
        for (const Label& k : kept) room = room && std::abs(k.row - c.row) > font_height;
        if (room) kept.push_back(c);
    }
    return kept;
}

}  // namespace

int ColourBarLayout::Row(double t) const
{
    // The test is written as !(t > 0), so NaN also lands on the bottom row.
    if (!(t > 0.0)) return bottom;
    if (t >= 1.0) return top;
    // With top = 27, bottom = 387 and t = 0.5 this gives 387 − lround(180) = 207.
    return bottom - static_cast<int>(std::lround(t * (bottom - top)));
}

BarUnit DensityBarUnit(DensityQuantity q, Language language, const std::optional<PhysicalFactors>& physical,
                       std::string_view suffix)
{
    const bool power = q == DensityQuantity::Power;
    // The suffix is appended only to a physical caption, and decimals stays at its default of
    // three significant digits.
    if (physical) return {power ? physical->power : physical->current, (power ? "W/mm²" : "A/mm") + std::string(suffix)};
    const bool german = language == Language::German;
    if (power) return {1.0, german ? "W je Zelle bei 1 A" : "W per cell at 1 A"};
    return {1.0, german ? "A je Zellbreite" : "A per cell width"};
}

ColourBarLayout ColourBarLayoutFor(int width, int height, int font_height)
{
    ColourBarLayout l;
    const int half = font_height / 2;
    // For width 100, height 400 and font 12: left 7, right 18, top 6 + 12 + 3 + 6 = 27, bottom 399
    // − 6 − 6 = 387, tick_x 20, label_x 26, and the bar fits.
    l.left = kPad + 1;
    l.right = l.left + kBarWidth - 1;
    // A number is centred on its row: the top one stays below the caption,
    // the bottom one inside the surface.
    l.top = kPad + font_height + 3 + half;
    l.bottom = height - 1 - kPad - (font_height - half);
    l.tick_x = l.right + 2;
    l.label_x = l.tick_x + kTickLength + 2;
    l.fits = l.bottom > l.top && l.label_x < width;
    return l;
}

void DrawColourBar(Surface& surface, const ColourScheme& colours, const DensityRange& range, const BarUnit& unit)
{
    // 1. Background and caption.
    surface.pen = Pen{colours.background_colour, 1, PenStyle::Solid};
    surface.brush = Brush{colours.background_colour, BrushStyle::Solid};
    // Covers the whole surface, so anything drawn on it before is painted over.
    surface.Rectangle(0, 0, surface.width(), surface.height());
    surface.brush.style = BrushStyle::Clear;
    surface.font.colour = colours.frame_colour;
    surface.TextOut(kPad, kPad, unit.caption);
    // Laid out after the caption, so a surface too small for the bar still carries the caption.
    const ColourBarLayout l = ColourBarLayoutFor(surface.width(), surface.height(), surface.font.height);
    if (!l.fits) return;

    // 2. The colours, one row each, and their outline.
    const double rows = l.bottom - l.top;
    for (int y = l.top; y <= l.bottom; ++y) {
        surface.pen.colour = Viridis((l.bottom - y) / rows);
        surface.MoveTo(l.left, y);
        surface.LineTo(l.right + 1, y);
    }
    surface.pen.colour = colours.frame_colour;
    surface.Rectangle(l.left - 1, l.top - 1, l.right + 2, l.bottom + 2);

    // 3. Tick marks at the ends and the round numbers; numbers where they
    //    leave room for each other.
    const double f = unit.factor;
    if (!(std::isfinite(f) && f > 0.0)) return;
    // The ends come first, so Spaced prefers their numbers over the round ones.
    std::vector<Label> labels{{range.high * f, l.top}, {range.low * f, l.bottom}};
    // DensityTicks returns scaled values; dividing by f gets back the range's own value for its
    // position.
    for (const double v : DensityTicks(range, f)) labels.push_back({v, l.Row(DensityPosition(range, v / f))});
    // Every tick mark is drawn, including those whose numbers Spaced drops.
    for (const Label& t : labels) {
        surface.MoveTo(l.tick_x, t.row);
        surface.LineTo(l.tick_x + kTickLength, t.row);
    }
    // Text is placed by its top, so subtracting half the font height centres the number on its
    // tick row.
    for (const Label& t : Spaced(labels, surface.font.height))
        surface.TextOut(l.label_x, t.row - surface.font.height / 2,
                        unit.decimals < 0 ? FormatC("%.3g", t.value) : FormatC("%.*f", unit.decimals, t.value));
}

Canvas RenderWithColourBar(int width, int height, const ColourScheme& colours, const DensityRange& range,
                           const BarUnit& unit, const DrawArea& draw_area)
{
    Canvas area(width, height);
    draw_area(area);
    // The strip starts in the background colour, while the area canvas keeps Canvas's default
    // white wherever draw_area paints nothing.
    Canvas bar(kColourBarStripWidth, height, colours.background_colour);
    DrawColourBar(bar, colours, range, unit);
    Canvas both(area.width() + bar.width(), height, colours.background_colour);
    // The copy goes row by row because the two parts and the result have different widths; the
    // pair holds references, so neither canvas is copied whole.
    for (const auto& [part, x0] : {std::pair<const Canvas&, int>{area, 0}, {bar, area.width()}})
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(part.pixels().begin() + static_cast<std::ptrdiff_t>(y) * part.width(), part.width(),
                        both.pixels().begin() + static_cast<std::ptrdiff_t>(y) * both.width() + x0);
    return both;
}

Recording RecordWithColourBar(int width, int height, const ColourScheme& colours, const DensityRange& range,
                              const BarUnit& unit, const DrawArea& draw_area)
{
    Recorder area(width, height);
    draw_area(area);
    Recorder bar(kColourBarStripWidth, height);
    DrawColourBar(bar, colours, range, unit);
    // Take() yields the area's shapes. Widening them and appending the bar's shapes, offset by
    // `width` in x, puts the strip to the right.
    Recording both = area.Take();
    both.width += bar.width();
    AppendShifted(both, bar.recording(), width, 0);
    return both;
}

}  // namespace karvento
