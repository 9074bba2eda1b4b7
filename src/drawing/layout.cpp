#include "drawing/layout.hpp"

#include <algorithm>
#include <string>

#include "model/checked.hpp"

namespace karvento {

namespace {

struct SchemeColours {
    Colour background, frame, line, grid;
    Colour material[kMaterialCount];
};

constexpr SchemeColours kLightScheme{
    {255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
    {{255, 255, 255}, {255, 84, 0}, {0, 171, 255}, {204, 255, 102}, {255, 120, 222}}};

constexpr SchemeColours kDarkScheme{
    {0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
    {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 175, 0}, {230, 4, 255}}};

}  // namespace

std::string LayoutGrid(State& s, Canvas& canvas, int window_width, int window_height)
{
    // Erase the previous area (nothing before the first layout: all corners 0).
    canvas.brush = Brush{s.background_colour, BrushStyle::Solid};
    canvas.pen.colour = s.frame_colour;
    canvas.pen.width = 1;
    canvas.Rectangle(s.area_left, s.area_top, s.area_right, s.area_bottom);
    canvas.brush.style = BrushStyle::Clear;

    if (s.raster == 0) throw RangeError("Rasterabstand 0");

    // All values are checked before any is stored, so a window too small for
    // the 16-bit geometry leaves the previous layout as it was.
    const int area_left = 0, area_top = 0;
    const auto area_right = checked_narrow<std::uint16_t>(window_width - 275);
    const auto area_bottom = checked_narrow<std::uint16_t>(window_height - 38);
    const int grid_left = area_left + 10, grid_top = area_top + 10;
    // The cell grid quad and the nodal arrays hold at most 101 × 62 cells:
    // a larger window gets the largest grid they admit.
    const int nx = std::min<int>(checked_narrow<std::uint16_t>(((area_right - 10) - grid_left) / s.raster), kMaxNx);
    const int ny = std::min<int>(checked_narrow<std::uint16_t>(((area_bottom - 10) - grid_top) / s.raster), kMaxNy);
    const auto grid_right = checked_narrow<std::uint16_t>(grid_left + nx * s.raster);
    const auto grid_bottom = checked_narrow<std::uint16_t>(grid_top + ny * s.raster);

    s.area_left = area_left;
    s.area_top = area_top;
    s.area_right = area_right;
    s.area_bottom = area_bottom;
    canvas.pen.colour = s.frame_colour;
    canvas.Rectangle(s.area_left, s.area_top, s.area_right, s.area_bottom);

    s.grid_left = grid_left;
    s.grid_top = grid_top;
    s.nx = static_cast<std::uint16_t>(nx);
    s.ny = static_cast<std::uint16_t>(ny);
    s.node_count = (nx + 1) * (ny + 1);
    s.grid_right = grid_right;
    s.grid_bottom = grid_bottom;

    std::string trailing;
    if (s.node_count < 1000) trailing += ' ';
    if (s.node_count < 100) trailing += ' ';
    return "Bei einem Rasterabstand von " + std::to_string(s.raster) + "  Pixel sind    " +
           std::to_string(nx + 1) + " * " + std::to_string(ny + 1) + " = " + std::to_string(s.node_count) +
           trailing + "   Gleichungen  zu lösen.";
}

void DrawGridLines(const State& s, Canvas& canvas)
{
    canvas.pen.style = PenStyle::Dot;
    canvas.pen.colour = s.grid_colour;
    canvas.pen.width = 1;
    for (int a = 0; a <= s.nx; ++a) {
        const int x = s.grid_left + a * s.raster;
        canvas.MoveTo(x, s.grid_top);
        canvas.LineTo(x, s.grid_bottom);
    }
    for (int b = 0; b <= s.ny; ++b) {
        const int y = s.grid_top + b * s.raster;
        canvas.MoveTo(s.grid_left, y);
        canvas.LineTo(s.grid_right, y);
    }
    canvas.pen.style = PenStyle::Solid;
}

void SetColours(State& s)
{
    const SchemeColours& c = s.light_background ? kLightScheme : kDarkScheme;
    s.background_colour = c.background;
    s.frame_colour = c.frame;
    s.line_colour = c.line;
    s.grid_colour = c.grid;
    for (int m = 0; m < kMaterialCount; ++m) s.material_colour[m] = c.material[m];
}

}  // namespace karvento
