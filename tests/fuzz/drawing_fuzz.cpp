// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer targets for the drawing readers: any bytes are a drawing or an
// ImportError, never a crash; a drawing with shapes maps (every key to
// material 1) and rasterises on a grid of at most 64 × 64 cells.
// KARVENTO_FUZZ_SVG picks the SVG reader (through Qt SVG), else DXF.
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/import_error.hpp"
#include "io/rasterise.hpp"

#ifdef KARVENTO_FUZZ_SVG
#include <QGuiApplication>

#include "io/svg_import.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
#else
#include "io/dxf_import.hpp"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace karvento;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
#ifdef KARVENTO_FUZZ_SVG
        const Geometry g = ReadSvg(bytes);
#else
        const Geometry g = ReadDxf(bytes);
#endif
        MaterialMap map;
        map.add("*=1");
        const Layout layout = MapGeometry(g, map);
        Box box;
        for (const LayoutShape& s : layout.shapes)
            for (const Ring& r : s.rings)
                for (const Point& p : r) box.add(p);
        const double side = std::max(box.width(), box.height());
        const Raster r = Rasterise(layout, GridOver(layout, side > 0 ? side / 64 : 1, 64, 64));
        if (r.film.columns < 1 || r.film.rows < 1) __builtin_trap();
    } catch (const ImportError&) {
    }
    return 0;
}
