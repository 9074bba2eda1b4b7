#include "drawing/layout.hpp"
#include "drawing/views.hpp"

namespace karvento {

void DrawRegions(Canvas& canvas, const Arrangement& a, const GridGeometry& s, const ColourScheme& colours)
{
    canvas.brush = Brush{colours.background_colour, BrushStyle::Solid};
    canvas.pen.style = PenStyle::Solid;
    canvas.pen.colour = colours.frame_colour;
    canvas.pen.width = 1;
    canvas.Rectangle(s.area_left, s.area_top, s.area_right, s.area_bottom);

    const int r = s.raster;
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material m = a.quad[i][j];
            const Colour colour = colours.material(m);
            canvas.pen.colour = colour;
            canvas.brush = Brush{colour, BrushStyle::Solid};
            // One pixel wider and taller than the cell: covers its left, right
            // and top grid lines and the row above the top line.
            const int x = s.grid_left + i * r;
            canvas.Rectangle(x, s.grid_bottom - j * r, x + r + 1, s.grid_bottom - (j + 1) * r - 1);

            canvas.brush.style = BrushStyle::Clear;
            const int saved_height = canvas.font.height;
            canvas.font.colour = colours.frame_colour;
            if (m == Material::Plus) {
                canvas.font.height = (5 * r) / 8;
                canvas.TextOut(x + (6 * r) / 16, s.grid_bottom - j * r - (6 * r) / 8, "+");
            }
            if (m == Material::Minus) {
                canvas.font.height = (7 * r) / 8;
                canvas.TextOut(x + (7 * r) / 16, s.grid_bottom - (j + 1) * r, "-");
            }
            canvas.font.height = saved_height;
        }
    }

    canvas.brush.style = BrushStyle::Clear;
    DrawGridLines(canvas, s, colours);
}

}  // namespace karvento
