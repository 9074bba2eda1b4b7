// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/import_dialog_logic.hpp"

#include <cmath>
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

constexpr int kFinestRaster = 16;
constexpr int kRasterStep = 4;

const char* const kPitchProblem = "Die Zellgröße muss eine Zahl von 0,001 bis 1000000 µm sein.";
const char* const kPixelProblem = "Die Pixelgröße muss leer (ein Pixel je Zelle) oder eine Zahl von 0,001 bis 1000000 µm sein.";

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

}  // namespace

const std::vector<std::string>& ImportMaterialChoices()
{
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
    static const std::vector<std::string> choices{"aus der Datei", "mm", "cm", "µm", "inch", "mil"};
    return choices;
}

ImportDialogLogic::ImportDialogLogic(ImportDialogView& view, const ImportTarget& target, DrawingReader reader)
    : view_(view), target_(target), reader_(std::move(reader)), pitch_(target.pitch_um)
{
    view_.ShowPitch(FormatDecimal(target.pitch_um, ','));
    view_.SetPixelEnabled(false);
    view_.SetUnitsEnabled(false);
    view_.SetAcceptEnabled(false);
}

bool ImportDialogLogic::OnChooseFile()
{
    const std::optional<std::string> path = view_.AskDrawingFile(view_.RememberedFolder());
    if (!path) return false;
    view_.RememberFolder(std::filesystem::path(*path).parent_path().string());
    OnFileChosen(*path);
    return true;
}

std::string ImportDialogLogic::source() const { return std::filesystem::path(path_).filename().string(); }

void ImportDialogLogic::Read()
{
    // A picture's shapes are its pixels at their size, or at the cell size.
    ImportSettings settings;
    settings.pitch_um = static_cast<double>(pitch_.value_or(kStartupPitchUm));
    settings.pixel_um = static_cast<double>(pixel_.value_or(0));
    if (units_ > 0) settings.unit_um = UnitFromName(ImportUnitChoices()[static_cast<std::size_t>(units_)]);
    try {
        geometry_ = reader_(path_, settings);
        return;
    } catch (const ImportError& e) {
        read_error_ = e.text(Language::German);
    } catch (const std::exception& e) {
        read_error_ = Text(MessageId::ImportCannotRead, Language::German, {source(), e.what()});
    }
    geometry_.reset();
}

void ImportDialogLogic::OnFileChosen(const std::string& path)
{
    path_ = path;
    kind_ = DrawingKindOf(path);
    view_.ShowFile(path);
    view_.SetPixelEnabled(kind_ == DrawingKind::Picture);
    view_.SetUnitsEnabled(kind_ == DrawingKind::Dxf || kind_ == DrawingKind::Svg);
    Read();
    rows_.clear();
    keys_.clear();
    if (geometry_ && !geometry_->shapes.empty()) {
        // A drawing this program exported carries its cell size.
        if (geometry_->pitch_um > 0 && PitchAllowed(geometry_->pitch_um)) {
            pitch_ = static_cast<Extended>(geometry_->pitch_um);
            view_.ShowPitch(FormatDecimal(*pitch_, ','));
            if (kind_ == DrawingKind::Picture) Read();
        }
        for (const Shape& shape : geometry_->shapes)
            for (const ShapeKey& key : shape.keys) {
                bool known = false;
                for (const ShapeKey& k : keys_) known = known || k.name == key.name;
                if (known) continue;
                keys_.push_back(key);
                MappingRow row{DescribeKey(key, Language::German), 0, key.kind == KeyKind::Colour ? key.name : ""};
                // The regions of an exported drawing keep their materials.
                for (int code = 0; code < kMaterialCount && key.kind != KeyKind::Colour; ++code)
                    if (key.name == ExportKey(static_cast<Material>(code))) row.choice = code + 1;
                rows_.push_back(row);
            }
        rows_.push_back({"alle übrigen Formen", 0, ""});
    }
    view_.ShowMapping(rows_);
    Update();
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
    pixel_valid_ = text.find_first_not_of(" \t") == std::string::npos;
    if (!pixel_valid_) {
        pixel_ = PitchOf(text);
        pixel_valid_ = pixel_.has_value();
    }
    if (pixel_valid_ && kind_ == DrawingKind::Picture && !path_.empty()) Read();
    Update();
}

void ImportDialogLogic::OnUnitsChosen(int choice)
{
    if (choice < 0 || choice >= static_cast<int>(ImportUnitChoices().size())) return;
    units_ = choice;
    if (!path_.empty() && kind_ != DrawingKind::Picture) Read();
    Update();
}

void ImportDialogLogic::OnMappingChosen(int row, int choice)
{
    if (row < 0 || row >= static_cast<int>(rows_.size()) || choice < 0 ||
        choice >= static_cast<int>(ImportMaterialChoices().size()))
        return;
    rows_[static_cast<std::size_t>(row)].choice = choice;
    Update();
}

MaterialMap ImportDialogLogic::Map() const
{
    MaterialMap map;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (rows_[i].choice > 0) map.entries.emplace_back(keys_[i].name, static_cast<Material>(rows_[i].choice - 1));
    if (!rows_.empty() && rows_.back().choice > 0) map.others = static_cast<Material>(rows_.back().choice - 1);
    return map;
}

std::string ImportDialogLogic::PitchThatFits(const RasterGrid& grid) const
{
    const GridGeometry g = LayoutGeometry(target_.window_width, target_.window_height, kFinestRaster);
    if (g.nx == 0 || g.ny == 0) return "?";
    const double needed = std::max(grid.columns * grid.cell / g.nx, grid.rows * grid.cell / g.ny);
    return RoundCellSizeText(needed);
}

void ImportDialogLogic::Update()
{
    result_.reset();
    const auto refuse = [&](const std::vector<std::string>& lines, const std::optional<ArrangementFile>& preview) {
        view_.ShowPreview(preview);
        view_.ShowReport(lines, true);
        view_.SetAcceptEnabled(false);
    };
    if (path_.empty()) return;
    if (!geometry_) return refuse({read_error_}, std::nullopt);
    if (!pitch_) return refuse({kPitchProblem}, std::nullopt);
    if (kind_ == DrawingKind::Picture && !pixel_valid_) return refuse({kPixelProblem}, std::nullopt);
    ImportSettings settings;
    settings.pitch_um = static_cast<double>(*pitch_);
    settings.map = Map();
    try {
        // The grid's size first: one too large for the exact calculation is
        // named without being rasterised.
        Imported imported;
        imported.layout = MapGeometry(*geometry_, settings.map);
        imported.grid = GridOver(imported.layout, settings.pitch_um, kLargeFileLimits.columns, kLargeFileLimits.rows);
        // What fits the window instead.
        const auto window_line = [&](const RasterGrid& grid) {
            const GridGeometry g = LayoutGeometry(target_.window_width, target_.window_height, kFinestRaster);
            return Text(MessageId::ImportTooLargeForWindow, Language::German,
                        {std::to_string(grid.columns), std::to_string(grid.rows), std::to_string(g.nx),
                         std::to_string(g.ny), PitchThatFits(grid)});
        };
        if (!FitsExactCalculation(imported)) {
            std::vector<std::string> lines = ImportReport(imported, Language::German);
            lines.push_back(window_line(imported.grid));
            return refuse(lines, std::nullopt);
        }

        imported = ImportGeometry(*geometry_, settings, kMaxNx, kMaxNy);
        std::vector<std::string> lines = ImportReport(imported, Language::German);
        const ArrangementFile& file = imported.file;
        const std::optional<int> raster = RasterThatFits(target_, file.raster, file.columns, file.rows);
        if (!raster) {
            lines.push_back(window_line(imported.grid));
            return refuse(lines, file);
        }
        Arrangement a = ToArrangement(file);
        a.raster = static_cast<std::uint16_t>(*raster);
        lines.push_back("im Fenster mit " + std::to_string(*raster) + " Pixel je Zelle");
        if (kind_ != DrawingKind::Picture)
            lines.push_back("Einheit der Zeichnung: " +
                            (units_ > 0 ? ImportUnitChoices()[static_cast<std::size_t>(units_)]
                                        : geometry_->units + " (aus der Datei)"));
        result_ = a;
        view_.ShowPreview(file);
        view_.ShowReport(lines, false);
        view_.SetAcceptEnabled(true);
    } catch (const ImportError& e) {
        refuse({e.text(Language::German)}, std::nullopt);
    } catch (const ArrangementError& e) {
        refuse({e.german}, std::nullopt);
    }
}

}  // namespace karvento
