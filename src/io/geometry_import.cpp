// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/geometry_import.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "io/import_error.hpp"
#include "model/format.hpp"

namespace karvento {

// The extension is lowercased before comparing, so ".DXF" and ".Tif" match too; a path without an
// extension gives an empty string and so nothing.
std::optional<DrawingKind> DrawingKindOf(const std::string& path)
{
    std::string e = std::filesystem::path(path).extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (e == ".dxf") return DrawingKind::Dxf;
    if (e == ".svg") return DrawingKind::Svg;
    if (e == ".png" || e == ".bmp" || e == ".tif" || e == ".tiff") return DrawingKind::Picture;
    return std::nullopt;
}

double ImportPitch(const Geometry& geometry, const ImportSettings& settings)
{
    // Only a given pitch of exactly 0 falls back to the drawing's. A negative or NaN pitch given
    // by the user is kept and then refused on the next line, as is a fallback that is itself 0.
    const double pitch = settings.pitch_um != 0 ? settings.pitch_um : geometry.pitch_um;
    if (!std::isfinite(pitch) || pitch <= 0) throw ImportError(MessageId::AnalysisCellSize);
    // A cell size the arrangement file cannot hold would give a file that
    // nothing reads back.
    if (!PitchAllowed(static_cast<Extended>(pitch))) throw ImportError(MessageId::FileBadPitch, {FormatC("%.17g", pitch)});
    return pitch;
}

namespace {

// The grid rows of a raster, top row first, with the settings in front.
std::string GridText(const Raster& raster, const std::vector<std::string>& settings)
{
    std::string text;
    for (const std::string& s : settings) text += s + "\n";
    const Film& f = raster.film;
    // Rows are written from j = rows − 1 down to 0, because the file lists its top row first while
    // row 0 of the raster is the bottom one.
    for (int j = f.rows - 1; j >= 0; --j) {
        for (int i = 0; i < f.columns; ++i) text += kCellCharacters[material_code(f.at(i, j))];
        text += '\n';
    }
    return text;
}

}  // namespace

Imported ImportGeometry(Geometry geometry, const ImportSettings& settings, int max_columns, int max_rows)
{
    Imported im;
    // The pitch is checked before anything is mapped, so a bad cell size is reported even when the
    // shapes could not be mapped either.
    const double pitch = ImportPitch(geometry, settings);
    im.layout = MapGeometry(geometry, settings.map);
    im.grid = GridOver(im.layout, pitch, max_columns, max_rows);
    im.raster = Rasterise(im.layout, im.grid);
    // Settings the drawing carried that this program cannot read are left
    // out; the pitch is the import's.
    std::vector<std::string> carried;
    // The import sets the pitch and origin itself, so carried values of these are dropped. Each
    // other line is test-parsed alone, as a header over a one-cell grid ".", and only lines that
    // parse are kept.
    for (const std::string& s : geometry.settings) {
        if (s.rfind("pitch ", 0) == 0 || s.rfind("origin ", 0) == 0) continue;
        try {
            ParseArrangement(s + "\n.\n", "settings");
            carried.push_back(s);
        } catch (const ArrangementError&) {
        }
    }
    // The third limit is 2^40.
    im.file = ParseArrangement(GridText(im.raster, carried), "import", {max_columns, max_rows, std::size_t{1} << 40});
    im.file.pitch_um = static_cast<Extended>(pitch);
    // Pastes given for the import override those the carried settings put into the parsed file.
    if (settings.sheet1) im.file.sheet1 = *settings.sheet1;
    if (settings.sheet2) im.file.sheet2 = *settings.sheet2;
    // When the ratio is refused, the message shows sheet2 / sheet1.
    if (CheckSheetResistances(im.file.sheet1, im.file.sheet2))
        throw ImportError(MessageId::FileSheetRatio, {FormatC("%.6g", static_cast<double>(im.file.sheet2 / im.file.sheet1))});
    // The origin is the grid's lower-left corner in drawing coordinates, so an export shifts back
    // to where the drawing lay.
    im.file.origin_x_um = im.grid.x0;
    im.file.origin_y_um = im.grid.y0;
    // The drawing is moved in only at the end, because the pitch, the mapping and the settings
    // loop above still read it.
    im.geometry = std::move(geometry);
    return im;
}

std::string ImportedFileText(const Imported& imported, const std::string& source, const ImportSettings& settings)
{
    // %.17g writes the pitch with enough digits to read back as the same double.
    std::string text = "# imported from " + source + " at a pitch of " + FormatC("%.17g", imported.grid.cell) + " um\n";
    // The map is written as comment lines in the order the entries were given, then '*', then the
    // priority. FormatArrangementFile's text follows them.
    for (const auto& [key, m] : settings.map.entries) text += std::string("# map ") + key + "=" + kCellCharacters[material_code(m)] + "\n";
    if (settings.map.others) text += std::string("# map *=") + kCellCharacters[material_code(*settings.map.others)] + "\n";
    if (!settings.map.priority.empty()) {
        text += "# priority";
        for (const std::string& p : settings.map.priority) text += " " + p;
        text += "\n";
    }
    return text + FormatArrangementFile(imported.file);
}

bool FitsExactCalculation(const Imported& imported)
{
    // A default FileLimits holds the exact calculation's bounds; the grid's size is compared
    // against them, not the file's.
    const FileLimits exact;
    return imported.grid.columns <= exact.columns && imported.grid.rows <= exact.rows;
}

std::vector<std::string> ImportReport(const Imported& imported, Language language)
{
    const RasterGrid& g = imported.grid;
    // Six significant digits. The summary's width and height are columns·cell and rows·cell; for
    // example, 200 columns at 12.5 µm give 2500.
    const auto n = [](double v) { return FormatC("%.6g", v); };
    std::vector<std::string> lines{Text(MessageId::ImportSummary, language,
                                        {std::to_string(g.columns), std::to_string(g.rows), n(g.cell),
                                         n(g.columns * g.cell), n(g.rows * g.cell)})};
    const FileLimits exact;
    lines.push_back(FitsExactCalculation(imported)
                        ? PlainText(MessageId::ImportFitsExact, language)
                        : Text(MessageId::ImportLargeOnly, language, {std::to_string(exact.columns), std::to_string(exact.rows)}));
    for (const KeptCell& k : imported.raster.kept)
        lines.push_back(Text(MessageId::ImportKeptCell, language,
                             {std::string(1, kCellCharacters[material_code(k.material)]), std::to_string(k.column), std::to_string(k.row)}));
    if (const std::vector<std::string>& ignored = imported.geometry.ignored; !ignored.empty()) {
        // The first few, then how many there are.
        std::string list;
        // At most five names are listed. With seven ignored, the text is "a, b, c, d, e, ... (7)".
        for (std::size_t i = 0; i < ignored.size() && i < 5; ++i) list += (i > 0 ? ", " : "") + ignored[i];
        if (ignored.size() > 5) list += ", ... (" + std::to_string(ignored.size()) + ")";
        lines.push_back(Text(MessageId::ImportIgnored, language, {list}));
    }
    return lines;
}

std::array<Extended, kMaterialCount> FileConductances(const ArrangementFile& file)
{
    std::array<Extended, kMaterialCount> g{};
    // Every material starts from its startup conductance; only Wid2 is then replaced by the ratio
    // of this file's pastes.
    for (int m = 0; m < kMaterialCount; ++m) g[static_cast<std::size_t>(m)] = kStartupEdgeConductance[m];
    g[static_cast<std::size_t>(material_code(Material::Wid2))] = RatioConductance(file.sheet1, file.sheet2);
    return g;
}

}  // namespace karvento
