// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/geometry_export.hpp"

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "io/geometry_map.hpp"
#include "io/regions_dxf.hpp"
#include "io/geometry_trace.hpp"
#include "model/format.hpp"

namespace karvento {

std::vector<MaterialRegions> ArrangementRegions(const ArrangementFile& file, double pitch_um)
{
    // TraceRegions returns rings in cell units, one list per material code. Each point is then
    // scaled by the pitch, so a grid of 3 columns at 10 µm spans x from 0 to 30 µm. Codes with no
    // rings are skipped, so the result holds only the materials present, in code order.
    const auto traced = TraceRegions(file.columns, file.rows, kMaterialCount,
                                     [&](int i, int j) { return material_code(file.at(i, j)); });
    std::vector<MaterialRegions> regions;
    for (int code = 0; code < kMaterialCount; ++code) {
        const auto& rings = traced[static_cast<std::size_t>(code)];
        if (rings.empty()) continue;
        MaterialRegions r{static_cast<Material>(code), rings};
        for (Ring& ring : r.rings)
            for (Point& p : ring) p = {p.x * pitch_um, p.y * pitch_um};
        regions.push_back(std::move(r));
    }
    return regions;
}

std::vector<std::string> ArrangementSettings(const ArrangementFile& file)
{
    // The file as this program writes it: its header lines come before the
    // first row of cells.
    std::vector<std::string> settings;
    std::istringstream text(FormatArrangementFile(file));
    std::string line;
    // Only lines that contain a space are read. This means an empty line stops the loop too, and
    // `line[0]` is never read on an empty string. Comment lines starting with '#' are dropped, not
    // carried.
    while (std::getline(text, line) && line.find(' ') != std::string::npos)
        if (line[0] != '#') settings.push_back(line);
    return settings;
}

namespace {

// Coordinates beyond this (1 km) are refused: the DXF library prints
// numbers into a fixed buffer.
constexpr double kLargestCoordinate = 1e9;

void CheckPitch(const ArrangementFile* file, double pitch_um)
{
    // The extent is the grid's longer side in µm; with no file (a cut path) only the pitch itself
    // is checked. Writing the test as `!(extent < …)` also refuses NaN and infinity. For example,
    // 2000 columns at 1e6 µm give 2e9 µm and are refused.
    const double extent = file ? std::max(file->columns, file->rows) * pitch_um : pitch_um;
    if (!std::isfinite(pitch_um) || pitch_um <= 0 || !(extent < kLargestCoordinate))
        throw std::invalid_argument("the pitch must be a positive number of micrometres, the grid smaller than 1 km");
}

// A DXF written by dxflib (which writes only to files) into a string: the
// header with $INSUNITS µm and the comments, the tables with the layers,
// then the entities `body` writes.
std::string WriteDxf(const std::vector<std::string>& comments, const std::vector<std::pair<std::string, int>>& layers,
                     const std::function<void(DL_Dxf&, DL_WriterA&)>& body)
{
    std::string name = (std::filesystem::temp_directory_path() / "karvento-dxf-XXXXXX").string();
    // mkstemp replaces the XXXXXX in place, so `name` then holds the real path. The descriptor is
    // closed at once because dxflib opens the file by name.
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error(std::string("cannot create a temporary file: ") + std::strerror(errno));
    close(fd);
    // The destructor deletes the temporary file on every way out of this function, including the
    // throws below.
    struct Remove {
        std::string path;
        ~Remove() { std::remove(path.c_str()); }
    } remove{name};

    DL_Dxf dxf;
    std::unique_ptr<DL_WriterA> dw(dxf.out(name.c_str(), DL_Codes::AC1015));
    if (!dw) throw std::runtime_error("cannot write a temporary file");
    // Group 999 comments go first, before the header, which is where the readers of this program's
    // files find the pitch and settings.
    for (const std::string& c : comments) dw->dxfString(999, c);
    dxf.writeHeader(*dw);
    // $INSUNITS is added to the header section that writeHeader left open; sectionEnd closes it
    // only after this.
    dw->dxfString(9, "$INSUNITS");
    dw->dxfInt(70, 13);  // µm
    dw->sectionEnd();

    dw->sectionTables();
    dxf.writeVPort(*dw);
    dw->tableLinetypes(3);
    dxf.writeLinetype(*dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
    dxf.writeLinetype(*dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    dw->tableEnd();
    // The count includes the default layer "0", written first.
    dw->tableLayers(static_cast<int>(layers.size()) + 1);
    dxf.writeLayer(*dw, DL_LayerData("0", 0), DL_Attributes("", 7, 100, "CONTINUOUS", 1.0));
    for (const auto& [layer, colour] : layers)
        dxf.writeLayer(*dw, DL_LayerData(layer, 0), DL_Attributes("", colour, 100, "CONTINUOUS", 1.0));
    dw->tableEnd();
    dw->tableStyle(1);
    dxf.writeStyle(*dw, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw->tableEnd();
    dxf.writeView(*dw);
    dxf.writeUcs(*dw);
    dw->tableAppid(1);
    dxf.writeAppid(*dw, "ACAD");
    dw->tableEnd();
    dxf.writeDimStyle(*dw, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(*dw);
    dw->tableEnd();
    dw->sectionEnd();

    dw->sectionBlocks();
    // The model and paper space blocks are written empty; all drawing goes into the entities
    // section.
    dxf.writeBlock(*dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Model_Space");
    dxf.writeBlock(*dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Paper_Space");
    dxf.writeBlock(*dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(*dw, "*Paper_Space0");
    dw->sectionEnd();

    dw->sectionEntities();
    body(dxf, *dw);
    dw->sectionEnd();
    dxf.writeObjects(*dw);
    dxf.writeObjectsEnd(*dw);
    dw->dxfEOF();
    // The writer is closed before reading back so that everything it buffered is in the file.
    dw->close();

    std::ifstream in(name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching end of file is the normal way out; any other stream failure is refused.
    if (!in.good() && !in.eof()) throw std::runtime_error("cannot read back a temporary file");
    return text;
}

// AutoCAD colour indices of the layers, and the SVG fills, by material code.
constexpr int kLayerColour[] = {8, 1, 5, 3, 30};
constexpr const char* kFill[] = {"#e0e0e0", "#d62728", "#1f77b4", "#2ca02c", "#ff7f0e"};

int LayerColour(Material m)
{
    const auto code = static_cast<std::size_t>(material_code(m));
    return code < std::size(kLayerColour) ? kLayerColour[code] : 7;
}

const char* Fill(Material m)
{
    const auto code = static_cast<std::size_t>(material_code(m));
    return code < std::size(kFill) ? kFill[code] : "#808080";
}

// The file's settings with the pitch of the drawing.
std::vector<std::string> SettingsAtPitch(ArrangementFile file, double pitch_um)
{
    // The pitch stored is the drawing's, so settings read back match the coordinates written.
    file.pitch_um = static_cast<Extended>(pitch_um);
    // The origin is in the coordinates themselves.
    file.origin_x_um = file.origin_y_um = 0;
    return ArrangementSettings(file);
}

std::vector<std::string> CarriedComments(const ArrangementFile& file, double pitch_um)
{
    // Printing with %.17g gives enough digits for the double to round-trip exactly.
    std::vector<std::string> comments{"karvento pitch " + FormatC("%.17g", pitch_um)};
    for (const std::string& s : SettingsAtPitch(file, pitch_um)) comments.push_back("karvento setting " + s);
    return comments;
}

}  // namespace

std::string RegionsDxf(const ArrangementFile& file, double pitch_um)
{
    CheckPitch(&file, pitch_um);
    // These are NaN-refusing tests in the same form as CheckPitch: the origin is added to every
    // coordinate below.
    if (!(std::abs(file.origin_x_um) < kLargestCoordinate) || !(std::abs(file.origin_y_um) < kLargestCoordinate))
        throw std::invalid_argument("the grid's origin lies farther than 1 km from the drawing's");
    // In the coordinates of the drawing the file came from.
    std::vector<MaterialRegions> regions = ArrangementRegions(file, pitch_um);
    // The traced rings start at 0, so shifting them by the origin places them where the source
    // drawing had the grid.
    for (MaterialRegions& r : regions)
        for (Ring& ring : r.rings)
            for (Point& p : ring) p = {file.origin_x_um + p.x, file.origin_y_um + p.y};
    std::vector<std::pair<std::string, int>> layers;
    for (const MaterialRegions& r : regions) layers.emplace_back(ExportKey(r.material), LayerColour(r.material));
    return WriteDxf(CarriedComments(file, pitch_um), layers, [&](DL_Dxf& dxf, DL_WriterA& dw) {
        for (const MaterialRegions& r : regions) {
            // Colour 256 is BYLAYER, so each polyline takes its layer's colour from the tables.
            const DL_Attributes attributes(ExportKey(r.material), 256, -1, "BYLAYER", 1.0);
            for (const Ring& ring : r.rings) {
                // Flag 1 marks the polyline closed, matching a Ring whose last point joins the
                // first. The cut path below uses 0 for open runs.
                dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(ring.size()), 0, 0, 1), attributes);
                for (const Point& p : ring) dxf.writeVertex(dw, DL_VertexData(p.x, p.y, 0, 0));
                dxf.writePolylineEnd(dw);
            }
        }
    });
}

std::string CutPathDxf(const std::vector<CutCell>& cells, double pitch_um, Point origin)
{
    CheckPitch(nullptr, pitch_um);
    // Runs of cells that share a side with the one before.
    std::vector<std::vector<CutCell>> runs;
    for (const CutCell& c : cells) {
        // A new run starts whenever a cell is not a side neighbour of the one before. For example,
        // (0,0),(1,0),(3,0) give the runs [(0,0),(1,0)] and [(3,0)].
        if (runs.empty() || std::abs(c.x - runs.back().back().x) + std::abs(c.y - runs.back().back().y) != 1) runs.emplace_back();
        runs.back().push_back(c);
    }
    // This is the cell's centre in µm: cell (2,3) at pitch 10 with origin (0,0) gives (25,35).
    const auto centre = [&](const CutCell& c) { return Point{origin.x + (c.x + 0.5) * pitch_um, origin.y + (c.y + 0.5) * pitch_um}; };
    return WriteDxf({"karvento pitch " + FormatC("%.17g", pitch_um)}, {{"cut", 1}}, [&](DL_Dxf& dxf, DL_WriterA& dw) {
        const DL_Attributes attributes("cut", 256, -1, "BYLAYER", 1.0);
        for (const auto& run : runs) {
            // A run of one cell has no direction, so it is written as a POINT instead of a
            // polyline.
            if (run.size() == 1) {
                const Point p = centre(run[0]);
                dxf.writePoint(dw, DL_PointData(p.x, p.y, 0), attributes);
                continue;
            }
            // A vertex where the path turns, and at both ends.
            std::vector<Point> points{centre(run[0])};
            // Inner cells are kept only where the step direction changes. For example,
            // (0,0),(1,0),(2,0),(2,1) keep (0,0),(2,0),(2,1).
            for (std::size_t k = 1; k + 1 < run.size(); ++k) {
                const int dx0 = run[k].x - run[k - 1].x, dy0 = run[k].y - run[k - 1].y;
                const int dx1 = run[k + 1].x - run[k].x, dy1 = run[k + 1].y - run[k].y;
                if (dx0 != dx1 || dy0 != dy1) points.push_back(centre(run[k]));
            }
            points.push_back(centre(run.back()));
            dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(points.size()), 0, 0, 0), attributes);
            for (const Point& p : points) dxf.writeVertex(dw, DL_VertexData(p.x, p.y, 0, 0));
            dxf.writePolylineEnd(dw);
        }
    });
}

std::string RegionsSvg(const ArrangementFile& file, double pitch_um)
{
    CheckPitch(&file, pitch_um);
    // Width and height are in µm for the viewBox and divided by 1000 for the mm size, so one user
    // unit is one µm.
    const double w = file.columns * pitch_um, h = file.rows * pitch_um;
    const auto n = [](double v) { return FormatC("%.17g", v); };
    std::string settings;
    // The settings are joined with ';' into one attribute value.
    for (const std::string& s : SettingsAtPitch(file, pitch_um)) settings += (settings.empty() ? "" : ";") + s;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(w / 1000) + "mm\" height=\"" + n(h / 1000) +
                      "mm\" viewBox=\"0 0 " + n(w) + " " + n(h) + "\" data-karvento-pitch=\"" + n(pitch_um) +
                      "\" data-karvento-settings=\"" + settings + "\">\n";
    for (const MaterialRegions& r : ArrangementRegions(file, pitch_um)) {
        const std::string key = ExportKey(r.material);
        // There is one path per material, with the export key as both id and class so it can be
        // mapped back by either.
        svg += "  <path id=\"" + key + "\" class=\"" + key + "\" fill=\"" + Fill(r.material) + "\" fill-rule=\"nonzero\" d=\"";
        for (const Ring& ring : r.rings) {
            for (std::size_t k = 0; k < ring.size(); ++k)
                svg += (k == 0 ? "M" : " L") + n(ring[k].x) + " " + n(h - ring[k].y);
            svg += " Z ";
        }
        svg += "\"/>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace karvento
