// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import_dialog_logic.hpp"

#include <cmath>
#include <new>
#include <filesystem>
#include <utility>

#include "io/dxf_import.hpp"
#include "io/import_error.hpp"
#include "model/quantity_text.hpp"
#include "model/format.hpp"
#include "model/grid_geometry.hpp"
#include "model/si_number.hpp"

namespace karvento {

namespace {

// Pixels a cell in the window; RasterThatFits never goes below this.
constexpr int kFinestRaster = 16;
// Step between rasters tried: from preferred 24 it tries 24, 20, 16; from 18 only 18, since 14 is
// below the finest.
constexpr int kRasterStep = 4;

const char* const kPitchProblem = "Die Zellgröße muss eine Zahl von 0,001 bis 1000000 µm sein.";
const char* const kPixelProblem = "Die Pixelgröße muss leer (ein Pixel je Zelle) oder eine Zahl von 0,001 bis 1000000 µm sein.";

// Nullopt for text that is no number of micrometres or a number PitchAllowed refuses.
std::optional<Extended> PitchOf(const std::string& text)
{
    const std::optional<Extended> pitch = ParseMicrometres(text);
    if (!pitch || !PitchAllowed(*pitch)) return std::nullopt;
    return pitch;
}

// The coarsest raster from `preferred` down to the finest at which the
// window's grid holds columns × rows cells.
std::optional<int> RasterThatFits(const ImportTarget& target, int preferred, int columns, int rows)
{
    for (int raster = preferred; raster >= kFinestRaster; raster -= kRasterStep) {
        const GridGeometry g = LayoutGeometry(target.window_width, target.window_height, raster);
        if (columns <= g.nx && rows <= g.ny) return raster;
    }
    return std::nullopt;
}

// The finest cells that still fit the window (for the message).
std::string PitchThatFits(const ImportTarget& target, const RasterGrid& grid)
{
    const GridGeometry g = LayoutGeometry(target.window_width, target.window_height, kFinestRaster);
    // A window with no cells even at the finest raster gives "?" instead of a division by zero.
    if (g.nx == 0 || g.ny == 0) return "?";
    // The extent over the window's grid, rounded up to a round cell size.
    const double needed = std::max(grid.columns * grid.cell / g.nx, grid.rows * grid.cell / g.ny);
    return RoundCellSizeText(needed);
}

// Whether the drawing brings pastes of its own (one this program exported).
bool CarriesPastes(const Geometry& geometry)
{
    // rfind from position 0 is a prefix test: a setting starting with "sheet1 ", "sheet2 " or
    // "rsheet2 " counts.
    for (const std::string& s : geometry.settings)
        if (s.rfind("sheet1 ", 0) == 0 || s.rfind("sheet2 ", 0) == 0 || s.rfind("rsheet2 ", 0) == 0) return true;
    return false;
}

// The cells of a drawing for the window: mapped, rasterised, fitted to
// the window's raster with the pastes; or why not. Runs away from the
// dialog: it touches nothing but its arguments.
ImportDialogLogic::Evaluation Evaluate(const Geometry& geometry, const ImportSettings& settings,
                                       const ImportTarget& target, std::optional<DrawingKind> kind,
                                       const std::string& units_line)
{
    // problem stays true and result empty unless every step below succeeds.
    ImportDialogLogic::Evaluation out;
    out.problem = true;
    try {
        // The grid's size first: one too large for the exact calculation is
        // named without being rasterised.
        Imported imported;
        imported.layout = MapGeometry(geometry, settings.map);
        // Measured against the large-file limits first, so a grid too large for the exact
        // calculation is reported cheaply, without rasterising it.
        imported.grid = GridOver(imported.layout, settings.pitch_um, kLargeFileLimits.columns, kLargeFileLimits.rows);
        // What fits the window instead.
        const auto window_line = [&](const RasterGrid& grid) {
            const GridGeometry g = LayoutGeometry(target.window_width, target.window_height, kFinestRaster);
            return Text(MessageId::ImportTooLargeForWindow, Language::German,
                        {std::to_string(grid.columns), std::to_string(grid.rows), std::to_string(g.nx),
                         std::to_string(g.ny), PitchThatFits(target, grid)});
        };
        // Too large: the report and what would fit the window, with no preview and no result.
        if (!FitsExactCalculation(imported)) {
            out.lines = ImportReport(imported, Language::German);
            out.lines.push_back(window_line(imported.grid));
            return out;
        }

        imported = ImportGeometry(geometry, settings, kMaxNx, kMaxNy);
        out.lines = ImportReport(imported, Language::German);
        const ArrangementFile& file = imported.file;
        // The preview is set before the window check, so cells that do not fit the window can
        // still be seen while OK stays off.
        out.preview = file;
        const std::optional<int> raster = RasterThatFits(target, file.raster, file.columns, file.rows);
        if (!raster) {
            out.lines.push_back(window_line(imported.grid));
            return out;
        }
        Arrangement a = ToArrangement(file);
        // The cast is safe in range: RasterThatFits returns at most the file's own raster.
        a.raster = static_cast<std::uint16_t>(*raster);
        const bool carried = CarriesPastes(geometry);
        // The document's pastes apply unless the drawing brings its own.
        if (!carried) SetSheetResistances(a, target.sheet1, target.sheet2);
        out.lines.push_back("im Fenster mit " + std::to_string(*raster) + " Pixel je Zelle");
        out.lines.push_back("R_Fläche 1 = " + FormatSiNumber(a.sheet1, ',') + " Ω/□, R_Fläche 2 = " +
                            FormatSiNumber(a.sheet2, ',') + " Ω/□" +
                            (carried ? " (aus der Zeichnung)" : " (wie im Dokument)"));
        // Pictures have no length unit, so the unit line is left out.
        if (kind != DrawingKind::Picture) out.lines.push_back(units_line);
        out.result = a;
        out.problem = false;
    } catch (const ImportError& e) {
        out.lines = {e.text(Language::German)};
        out.preview.reset();
    } catch (const ArrangementError& e) {
        out.lines = {e.german};
        out.preview.reset();
    } catch (const std::bad_alloc&) {
        out.lines = {"Für diese Zeichnung reicht der Speicher nicht."};
        out.preview.reset();
    } catch (const std::exception& e) {
        out.lines = {std::string("Die Zeichnung kann nicht umgesetzt werden: ") + e.what()};
        out.preview.reset();
    }
    return out;
}

// The name a key's choice is remembered by: its kind and its name.
std::string RememberedName(const ShapeKey& key)
{
    // The kind prefix keeps a layer and a colour of the same name remembered apart, e.g. layer "1"
    // as "Ebene:1".
    switch (key.kind) {
    case KeyKind::Layer: return "Ebene:" + key.name;
    case KeyKind::Colour: return "Farbe:" + key.name;
    case KeyKind::Element: return "Element:" + key.name;
    }
    // A kind outside the switch is remembered by its bare name.
    return key.name;
}

}  // namespace

const std::vector<std::string>& ImportOrderChoices()
{
    static const std::vector<std::string> choices{"Anschlüsse oben", "Reihenfolge der Datei"};
    return choices;
}

const std::vector<std::string>& ImportMaterialChoices()
{
    // Index 0 is no material; index k stands for Material k − 1, as Map and ListKeys assume, so
    // the list must follow the Material order.
    static const std::vector<std::string> choices{
        "—  kein Material",      ".  Isolator",      "+  positive Elektrode",
        "-  negative Elektrode", "1  Widerstand 1",  "2  Widerstand 2",
        "A  Anschluss A",        "B  Anschluss B",   "C  Anschluss C",
        "D  Anschluss D",        "E  Anschluss E",   "F  Anschluss F",
        "G  Anschluss G",        "H  Anschluss H",
    };
    static_assert(kMaterialCount == 13, "one choice per material, after the first");
    return choices;
}

const std::vector<std::string>& ImportUnitChoices()
{
    // Index 0 leaves settings.unit_um unset in Read, so the reader takes the unit from the file;
    // the others are passed to UnitFromName by their text.
    static const std::vector<std::string> choices{"aus der Datei", "mm", "cm", "µm", "inch", "mil"};
    return choices;
}

// Shows the document's cell size and disables pixel size, unit and OK until a file is chosen;
// pitch_ starts as the document's.
ImportDialogLogic::ImportDialogLogic(ImportDialogView& view, const ImportTarget& target, DrawingReader reader,
                                     BackgroundRunner background)
    : view_(view), target_(target), reader_(std::move(reader)), background_(std::move(background)), pitch_(target.pitch_um)
{
    view_.ShowPitch(FormatDecimal(target.pitch_um, ','));
    view_.SetPixelEnabled(false);
    view_.SetUnitsEnabled(false);
    view_.SetAcceptEnabled(false);
}

// False when the file dialog is cancelled; otherwise the file's folder is remembered for the next
// import and the file is read.
bool ImportDialogLogic::OnChooseFile()
{
    const std::optional<std::string> path = view_.AskDrawingFile(view_.RememberedFolder());
    if (!path) return false;
    view_.RememberFolder(std::filesystem::path(*path).parent_path().string());
    OnFileChosen(*path);
    return true;
}

// The file name without its folder, as handed to ImportAccepted.
std::string ImportDialogLogic::source() const { return std::filesystem::path(path_).filename().string(); }

// Without a runner, work and its continuation run at once on the calling thread, so the
// continuation has run before this returns.
void ImportDialogLogic::InBackground(std::function<std::function<void()>()> work)
{
    view_.SetBusy(true);
    if (background_) background_(std::move(work));
    else work()();
}

void ImportDialogLogic::Read()
{
    // A picture's shapes are its pixels at their size, or at the cell size.
    ImportSettings settings;
    // The settings are taken from the state now; later edits start a new Read instead of changing
    // this one.
    settings.pitch_um = static_cast<double>(pitch_.value_or(kStartupPitchUm));
    // An empty pixel size is passed as 0, the case the tooltip calls one pixel per cell.
    settings.pixel_um = static_cast<double>(pixel_.value_or(0));
    if (units_ > 0) settings.unit_um = UnitFromName(ImportUnitChoices()[static_cast<std::size_t>(units_)]);
    reading_ = true;
    geometry_.reset();
    read_error_.clear();
    // Each Read gets a new generation; the continuation of any older read finds a different number
    // and is dropped.
    const std::uint64_t generation = ++read_generation_;
    // The thread holds only a weak pointer to alive_; once the logic is destroyed it expires and
    // the continuation does nothing.
    const std::weak_ptr<char> alive = alive_;
    // The thread gets copies of the reader, path, settings and name, so it touches no member; this
    // is used only in the continuation.
    InBackground([this, alive, generation, reader = reader_, path = path_, settings, name = source()]() {
        // Whatever the reader does, the dialog hears of it.
        std::optional<Geometry> geometry;
        std::string error;
        try {
            geometry = reader(path, settings);
        } catch (const ImportError& e) {
            error = e.text(Language::German);
        } catch (const std::bad_alloc&) {
            error = Text(MessageId::ImportCannotRead, Language::German, {name, "zu wenig Speicher"});
        } catch (const std::exception& e) {
            error = Text(MessageId::ImportCannotRead, Language::German, {name, e.what()});
        } catch (...) {
            error = Text(MessageId::ImportCannotRead, Language::German, {name, "unbekannter Fehler"});
        }
        // The continuation carries the geometry or the error text back; it is the only part that
        // touches the logic.
        return std::function<void()>([this, alive, generation, geometry = std::move(geometry), error]() mutable {
            if (alive.expired() || generation != read_generation_) return;
            ReadDone(std::move(geometry), std::move(error));
        });
    });
    // With a synchronous runner ReadDone has already cleared reading_ and updated, so Update is
    // not repeated.
    if (reading_) Update();   // the dialog says that it reads
}

void ImportDialogLogic::ReadDone(std::optional<Geometry> geometry, std::string error)
{
    reading_ = false;
    // Kept as a shared pointer to const, so evaluations running on threads share the geometry
    // without copying it.
    if (geometry) geometry_ = std::make_shared<const Geometry>(std::move(*geometry));
    read_error_ = std::move(error);
    // Keys are listed only after the first read of a file; later reads for a new cell size or unit
    // keep the rows and their choices.
    if (list_keys_) {
        list_keys_ = false;
        ListKeys();
        if (reading_) return;   // a picture read anew at the cell size it brings
    }
    Update();
}

// A new file drops every row and key; list_keys_ makes the first ReadDone list the new file's
// keys.
void ImportDialogLogic::OnFileChosen(const std::string& path)
{
    path_ = path;
    kind_ = DrawingKindOf(path);
    view_.ShowFile(path);
    view_.SetPixelEnabled(kind_ == DrawingKind::Picture);
    // The unit choice only applies to DXF and SVG; an unknown kind disables both pixel size and
    // unit.
    view_.SetUnitsEnabled(kind_ == DrawingKind::Dxf || kind_ == DrawingKind::Svg);
    rows_.clear();
    keys_.clear();
    list_keys_ = true;
    Read();
}

void ImportDialogLogic::ListKeys()
{
    // Without geometry or shapes, rows stay empty and the table is shown empty.
    if (geometry_ && !geometry_->shapes.empty()) {
        // A drawing this program exported carries its cell size.
        if (geometry_->pitch_um > 0 && PitchAllowed(geometry_->pitch_um)) {
            pitch_ = static_cast<Extended>(geometry_->pitch_um);
            view_.ShowPitch(FormatDecimal(*pitch_, ','));
        }
        for (const Shape& shape : geometry_->shapes)
            for (const ShapeKey& key : shape.keys) {
                bool known = false;
                // Keys count as known by name alone, whatever their kind; the first seen keeps the
                // row.
                for (const ShapeKey& k : keys_) known = known || k.name == key.name;
                if (known) continue;
                keys_.push_back(key);
                MappingRow row{DescribeKey(key, Language::German), 0, key.kind == KeyKind::Colour ? key.name : ""};
                // The regions of an exported drawing keep their materials;
                // other keys take what was chosen for them last time.
                for (int code = 0; code < kMaterialCount && key.kind != KeyKind::Colour; ++code)
                    if (key.name == ExportKey(static_cast<Material>(code))) row.choice = code + 1;
                // A remembered choice is used only if it lies from 1 to the last index; 0 or
                // anything out of range leaves no material.
                if (row.choice == 0)
                    if (const std::optional<int> last = view_.RememberedChoice(RememberedName(key));
                        last && *last > 0 && *last < static_cast<int>(ImportMaterialChoices().size()))
                        row.choice = *last;
                rows_.push_back(row);
            }
        // The last row stands for all other shapes: rows_[i] belongs to keys_[i], and Map reads
        // this row as others.
        rows_.push_back({"alle übrigen Formen", 0, ""});
    }
    view_.ShowMapping(rows_);
    // A picture that carries its own cell size is read again at that size; ReadDone sees reading_
    // set and returns before its Update.
    if (geometry_ && kind_ == DrawingKind::Picture && geometry_->pitch_um > 0 && PitchAllowed(geometry_->pitch_um))
        Read();
}

void ImportDialogLogic::OnPitchEdited(const std::string& text)
{
    pitch_ = PitchOf(text);
    // Pixels without a size of their own are cells: the picture is read anew.
    if (pitch_ && kind_ == DrawingKind::Picture && !pixel_ && !path_.empty()) Read();
    Update();
}

void ImportDialogLogic::OnPixelEdited(const std::string& text)
{
    pixel_.reset();
    // Blank text (spaces and tabs only, or none) is valid and leaves pixel_ empty; any other text
    // is valid only if PitchOf accepts it.
    pixel_valid_ = text.find_first_not_of(" \t") == std::string::npos;
    if (!pixel_valid_) {
        pixel_ = PitchOf(text);
        pixel_valid_ = pixel_.has_value();
    }
    // Pictures are re-read for every valid pixel size; an invalid one is left to Update to refuse.
    if (pixel_valid_ && kind_ == DrawingKind::Picture && !path_.empty()) Read();
    Update();
}

void ImportDialogLogic::OnUnitsChosen(int choice)
{
    if (choice < 0 || choice >= static_cast<int>(ImportUnitChoices().size())) return;
    units_ = choice;
    // A picture is not re-read, since the unit does not apply to it.
    if (!path_.empty() && kind_ != DrawingKind::Picture) Read();
    Update();
}

void ImportDialogLogic::OnOrderChosen(int choice)
{
    if (choice < 0 || choice >= static_cast<int>(ImportOrderChoices().size())) return;
    // The order changes only the evaluation; the geometry is not re-read.
    order_ = choice;
    Update();
}

void ImportDialogLogic::OnMappingChosen(int row, int choice)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || choice < 0 ||
        choice >= static_cast<int>(ImportMaterialChoices().size()))
        return;
    rows_[static_cast<std::size_t>(row)].choice = choice;
    // Only key rows are remembered; the final row for all other shapes has no key.
    if (row < static_cast<int>(keys_.size()))
        view_.RememberChoice(RememberedName(keys_[static_cast<std::size_t>(row)]), choice);
    Update();
}

MaterialMap ImportDialogLogic::Map() const
{
    MaterialMap map;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (rows_[i].choice > 0) map.entries.emplace_back(keys_[i].name, static_cast<Material>(rows_[i].choice - 1));
    if (!rows_.empty() && rows_.back().choice > 0) map.others = static_cast<Material>(rows_.back().choice - 1);
    map.conductors_on_top = order_ == 0;
    return map;
}

void ImportDialogLogic::Update()
{
    // The result is cleared first, so OK never takes cells made for earlier settings.
    result_.reset();
    // Shows the line as a problem with no result and no preview, which also hides the busy bar and
    // disables OK through Show.
    const auto refuse = [&](const std::string& line) { Show({{line}, true, std::nullopt, std::nullopt}); };
    // Nothing is shown before a file is chosen.
    if (path_.empty()) return;
    if (reading_) {
        // OK waits for the cells (the dialog keeps it pending while busy).
        view_.ShowPreview(std::nullopt);
        view_.ShowReport({"Die Zeichnung wird gelesen …"}, false);
        view_.SetAcceptEnabled(true);
        return;
    }
    // Bumped before the refusals below, so an evaluation still running is dropped even when the
    // new settings are refused.
    ++update_generation_;
    if (!geometry_) return refuse(read_error_);
    if (!pitch_) return refuse(kPitchProblem);
    if (kind_ == DrawingKind::Picture && !pixel_valid_) return refuse(kPixelProblem);
    ImportSettings settings;
    settings.pitch_um = static_cast<double>(*pitch_);
    settings.map = Map();
    const std::string units_line =
        "Einheit der Zeichnung: " + (units_ > 0 ? ImportUnitChoices()[static_cast<std::size_t>(units_)]
                                                : geometry_->units + " (aus der Datei)");
    // OK waits for these cells; the preview of the last change stands
    // until they are there.
    view_.SetAcceptEnabled(true);
    evaluating_ = true;
    const std::uint64_t generation = update_generation_;
    const std::weak_ptr<char> alive = alive_;
    // The thread gets copies of the shared geometry, settings, target, kind and units line, so
    // Evaluate touches no member.
    InBackground([this, alive, generation, geometry = geometry_, settings, target = target_, kind = kind_, units_line]() {
        Evaluation evaluation = Evaluate(*geometry, settings, target, kind, units_line);
        return std::function<void()>([this, alive, generation, evaluation = std::move(evaluation)] {
            // Dropped if the logic is gone, a newer Update has started or a read has begun since.
            if (alive.expired() || generation != update_generation_ || reading_) return;
            Show(evaluation);
        });
    });
}

// Ends the busy state and shows the evaluation; OK is enabled only if the evaluation brought a
// result.
void ImportDialogLogic::Show(const Evaluation& evaluation)
{
    evaluating_ = false;
    view_.SetBusy(false);
    result_ = evaluation.result;
    view_.ShowPreview(evaluation.preview);
    view_.ShowReport(evaluation.lines, evaluation.problem);
    view_.SetAcceptEnabled(evaluation.result.has_value());
}

}  // namespace karvento
