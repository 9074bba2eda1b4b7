// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/drawing_arguments.hpp"

#include "cli/unit_option.hpp"

#include "cli/drawings.hpp"
#include <filesystem>

#include "io/dxf_import.hpp"
#include "io/import_error.hpp"
#include "model/arrangement_file.hpp"
#include "model/si_number.hpp"

#include <tuple>

namespace karvento::cli {

// Printed at the end of the help text. It restates the rules of --map, --priority, --file-order,
// --sheet1 and --sheet2 as Add and Settings apply them, so it has to change with them.
const char* const kDrawingFooter =
    "Drawings: FILE may be a DXF (closed polylines, circles, hatches, solids on layers), an SVG (filled shapes) or a "
    "PNG, BMP or TIFF picture. Every shape takes a material by --map KEY=MATERIAL: KEY is a DXF layer, an SVG fill "
    "colour #rrggbb, id or class, or a picture's colour #rrggbb ('*' for every other key); MATERIAL is one of . + - 1 "
    "2. Electrodes and terminals lie on top of the other shapes, which paint over earlier ones in the file's order "
    "(--file-order: the file's order alone); --priority names the keys from the top down instead. --sheet1 and "
    "--sheet2 give the pastes. A cell takes the "
    "material covering the largest part of it (ties: the conductor); electrodes keep at least one cell. With "
    "--continuum (and refine) every level measures the drawing anew at pitch/k, each cell with the part of it the "
    "drawing covers; until the levels converge regularly the estimate is the finest level, its error the larger of "
    "the last two changes. A current path through a corner point of the raster gives no value.";

void DrawingArguments::Add(CLI::App& app)
{
    // All options share one group name, so the help text lists them together under this heading.
    const std::string group = "Drawings (DXF, SVG, PNG, BMP, TIFF)";
    // pitch_option is kept on its own as well as in options. Other code can then ask whether
    // --pitch was given, while All() still returns every option of the group.
    options.push_back(pitch_option = app.add_option("--pitch", pitch, "the cell size in um (a drawing this program exported carries it)")
                       ->transform(InUnit(units::kMicrometre))
                       ->group(group));
    // Each repetition of --map appends one KEY=MATERIAL string to maps. Settings hands them to
    // settings.map.add in the order they were typed.
    options.push_back(app.add_option("--map", maps, "KEY=MATERIAL: the material of a layer, colour, id or class (repeat; KEY '*' for all others)")
        ->type_name("KEY=MATERIAL")
        ->group(group));
    // The priority stays one raw comma-separated string here. Settings splits it into keys.
    options.push_back(app.add_option("--priority", priority, "KEY,KEY,...: the keys painted on top, the topmost first (default: the file's order)")
        ->group(group));
    options.push_back(app.add_flag("--file-order", file_order, "without --priority: the file's order alone (default: electrodes and terminals on top)")
        ->group(group));
    options.push_back(app.add_option("--sheet1", sheet1, "the sheet resistance of material 1 in ohm per square, with SI prefixes (100, 4k7, 2.5M; default: the drawing's, else 1)")
        ->type_name("OHM")
        ->group(group));
    options.push_back(app.add_option("--sheet2", sheet2, "the sheet resistance of material 2 in ohm per square (default: the drawing's, else 10)")
        ->type_name("OHM")
        ->group(group));
    // IsMember lets only these five names through, so UnitFromName in Settings only ever sees one
    // of them.
    options.push_back(app.add_option("--units", units, "the drawing's unit instead of the file's: mm, cm, um, inch or mil")
        ->check(CLI::IsMember({"mm", "cm", "um", "inch", "mil"}))
        ->group(group));
    options.push_back(app.add_option("--pixel", pixel, "pictures: the size of a pixel in um (default: the pitch; smaller pixels are averaged)")
        ->transform(InUnit(units::kMicrometre))
        ->group(group));
}

// Fills `settings` step by step and stops at the first problem, so on failure `settings` may be
// partly written. ImportError thrown by the unit lookup, the cell-size check or map.add becomes
// its message. The sheet values return their own option-prefixed message instead.
std::optional<std::string> DrawingArguments::Settings(ImportSettings& settings) const
{
    try {
        settings.pitch_um = pitch;
        settings.pixel_um = pixel;
        // The negated comparison rejects negative values and NaN. Zero passes, and it is the
        // default of both fields.
        if (!(pitch >= 0) || !(pixel >= 0)) throw ImportError(MessageId::AnalysisCellSize);
        if (!units.empty()) settings.unit_um = UnitFromName(units);
        settings.map.conductors_on_top = !file_order;
        for (const auto& [option, text, value] : {std::tuple{"--sheet1", &sheet1, &settings.sheet1},
                                                  std::tuple{"--sheet2", &sheet2, &settings.sheet2}}) {
            // An empty text leaves the settings' sheet value as it was, so the drawing's own value
            // or the default applies.
            if (text->empty()) continue;
            *value = ParseSheetResistance(*text);
            // option + 2 skips the leading "--", so for "--sheet1" the message gets "sheet1" and
            // the text as typed.
            if (!*value) return std::string(option) + ": " + Text(MessageId::FileBadSheetValue, Language::English, {option + 2, *text});
            // Written negated, the check also rejects NaN, which fails both comparisons.
            if (!(**value >= kMinSheetResistance && **value <= kMaxSheetResistance))
                return std::string(option) + ": " + Text(MessageId::FileSheetRange, Language::English, {option + 2, *text});
        }
        for (const std::string& m : maps) settings.map.add(m);
        std::string key;
        // The appended comma flushes the last key. Empty keys are dropped, so "a,,b," gives the
        // keys "a" and "b". Spaces are kept as part of a key.
        for (char c : priority + ",") {
            if (c != ',') {
                key += c;
            } else if (!key.empty()) {
                settings.map.priority.push_back(key);
                key.clear();
            }
        }
    } catch (const ImportError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

Geometry ReadDrawingFile(const std::string& path, const ImportSettings& settings, char* argv0)
{
    const std::optional<DrawingKind> kind = DrawingKindOf(path);
    // The message names only the file name, not the whole path.
    if (!kind) throw ImportError(MessageId::ImportUnknownFormat, {std::filesystem::path(path).filename().string()});
    if (*kind == DrawingKind::Dxf) return ReadDxfFile(path, settings.unit_um);
    // This reason stands when the build lacks KARVENTO_PNG. Otherwise LoadDrawingsModule may
    // replace it with why loading failed.
    std::string reason = "SVG drawings and pictures need the build with Qt";
#ifdef KARVENTO_PNG
    const DrawingsModule* module = LoadDrawingsModule(reason);
#else
    const DrawingsModule* module = nullptr;
    (void)argv0;
#endif
    if (!module) throw ImportError(MessageId::ImportCannotRead, {path, reason});
    // The module reports failure in the returned struct rather than by throwing. It is rethrown
    // here as an ordinary ImportError.
    DrawingRead read = module->read(argv0, path, settings);
    if (read.error) throw *read.error;
    return std::move(*read.geometry);
}

// Problems with the options come back as Settings phrased them. Read and rasterise failures are
// prefixed with the path. The grid is bounded by kLargeFileLimits.
std::optional<std::string> ImportForRun(const std::string& path, const DrawingArguments& args, char* argv0,
                                        Imported& imported)
{
    ImportSettings settings;
    if (auto problem = args.Settings(settings)) return problem;
    try {
        imported = ImportGeometry(ReadDrawingFile(path, settings, argv0), settings, kLargeFileLimits.columns,
                                  kLargeFileLimits.rows);
    } catch (const ImportError& e) {
        return path + ": " + e.what();
    }
    return std::nullopt;
}

}  // namespace karvento::cli
