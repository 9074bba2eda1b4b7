// SPDX-License-Identifier: GPL-3.0-or-later
// What leaves the main window besides the arrangement file: the picture of
// the drawing area (PNG, SVG or PDF by the file's ending) and the report.
#include <cctype>
#include <filesystem>
#include <utility>

#include "drawing/cut_path.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"
#include "drawing/render.hpp"
#include "drawing/temperature.hpp"
#include "io/picture_format.hpp"
#include "io/regions_dxf.hpp"
#include "io/report.hpp"
#include "io/vector_picture.hpp"
#include "model/arrangement_file.hpp"
#include "model/file_write.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

namespace {

// Wraps the text in German low-high quotation marks, as the error boxes below use it around a
// path.
std::string Quoted(const std::string& text) { return "„" + text + "“"; }

// The name the file dialogs offer: the file's stem, or "Anordnung".
std::string Stem(const std::string& path)
{
    // A document without a file gets the fixed name; otherwise the directory and the last ending
    // are dropped, so "C:/a/Teil.kvt" offers "Teil".
    return path.empty() ? std::string("Anordnung") : std::filesystem::path(path).stem().string();
}

// Compares the path's last ending, dot included, without regard to case: "Bild.PDF" matches
// ".pdf", and a name without an ending yields an empty string that matches no ending given here.
bool HasEnding(const std::string& path, const std::string& ending)
{
    std::string e = std::filesystem::path(path).extension().string();
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == ending;
}

}  // namespace

// The open document's own file is tested first, so it gets its own message even when it also ends
// in .kvt.
std::optional<std::string> MainWindowLogic::OverwritesArrangement(const std::string& path) const
{
    // An unsaved document has an empty path, so only the ending test can refuse a name.
    if (!file_path_.empty() && SameFile(path, file_path_))
        return "Das ist die Datei der geöffneten Anordnung; sie wird nicht überschrieben. Bitte einen anderen "
               "Namen wählen.";
    if (HasEnding(path, ".kvt"))
        return "Eine Anordnungsdatei (.kvt) wird nicht überschrieben. Bitte einen anderen Namen wählen.";
    return std::nullopt;
}

// Each view that cannot be drawn falls through to the next case: a density view without a valid
// result or field tries the temperature map, and without a map both end as the plain region view.
Recording MainWindowLogic::ShownViewShapes(const ColourScheme& colours)
{
    const auto ignore = [](const std::string&) {};
    const bool result = solution_.result_valid;
    Recording picture;
    switch (shown_.kind) {
    case ShownView::Kind::Network:
        picture = RecordView(arrangement_, grid_, colours, View::Network, &solution_, ignore);
        break;
    case ShownView::Kind::Equipotentials:
        // Equipotentials need a valid result; without one the regions are recorded in their place,
        // while shown_.kind stays unchanged.
        picture = RecordView(arrangement_, grid_, colours, result ? View::Equipotentials : View::Regions, &solution_,
                             ignore);
        break;
    case ShownView::Kind::Density:
        if (result && field_) {
            picture = RecordDensityView(arrangement_, grid_, colours, *field_,
                                        DensityRangeNow(shown_.logarithmic, shown_.quantity),
                                        DensityBarUnit(shown_.quantity, Language::German, std::nullopt));
            break;
        }
        [[fallthrough]];
    case ShownView::Kind::Temperature:
        if (shown_.temperature) {
            picture = RecordTemperatureView(arrangement_, grid_, colours, *shown_.temperature, shown_.zone);
            break;
        }
        [[fallthrough]];
    case ShownView::Kind::Regions:
    case ShownView::Kind::Cut: {
        // The recorder covers the grid's whole drawing area, whose right and bottom edges are the
        // recording's size.
        Recorder recorder(grid_.area_right, grid_.area_bottom);
        DrawView(recorder, arrangement_, grid_, colours, View::Regions, nullptr, ignore);
        // The cut path is added only for a real cut view; density and temperature views that fell
        // through here never have the Cut kind, so they get bare regions.
        if (shown_.kind == ShownView::Kind::Cut) DrawCutPath(recorder, grid_, shown_.cut);
        picture = recorder.Take();
        break;
    }
    }
    return picture;
}

Recording MainWindowLogic::ShownViewWithLegend(const ColourScheme& colours)
{
    const Recording picture = ShownViewShapes(colours);
    const bool result = solution_.result_valid;
    Legend legend;
    // R appears in the legend only with a valid result.
    if (result) legend.r_ohm = PhysicalResistance(arrangement_, solution_.r_total);
    // Micrometres per pixel come from the cell pitch over the raster in pixels, e.g. 100 µm cells
    // drawn 20 pixels wide give 5 µm per pixel for the scale bar.
    legend.micrometres_per_pixel = static_cast<double>(arrangement_.pitch_um) / grid_.raster;
    // The operating point is taken only while the analysis window reports a state.
    if (const auto analysis = dialogs_.Analysis()) legend.operating_point = analysis->operating_point;
    return WithLegend(picture, colours, legend);
}

ReportPage MainWindowLogic::ReportNow()
{
    ReportPage page;
    // Only the file's name goes on the page, without its directory; an unsaved document is
    // "Unbenannt".
    page.file_name = file_path_.empty() ? std::string("Unbenannt") : std::filesystem::path(file_path_).filename().string();
    page.date = ReportDateNow();
    page.title = ReportTitle{title_.project, title_.part, title_.revision, title_.author};
    switch (shown_.kind) {
    case ShownView::Kind::Regions: page.view_name = ViewCaption(View::Regions); break;
    case ShownView::Kind::Network: page.view_name = ViewCaption(View::Network); break;
    case ShownView::Kind::Equipotentials: page.view_name = ViewCaption(View::Equipotentials); break;
    case ShownView::Kind::Density: page.view_name = DensityCaption(shown_.logarithmic, shown_.quantity == DensityQuantity::Power); break;
    case ShownView::Kind::Cut: page.view_name = ViewCaption(View::Regions) + " mit dem Abgleichschnitt"; break;
    case ShownView::Kind::Temperature: page.view_name = "Temperatur (Erwärmung)"; break;
    }
    // On paper in the light scheme, whatever the screen shows: the
    // arrangement with a cell around it, its materials in the legend.
    page.picture = ReportPicture(ShownViewShapes(SetColours(true)), arrangement_, grid_);
    DescribeArrangement(page, arrangement_, grid_);
    page.legend = MaterialLegend(page, arrangement_, grid_);
    // A temperature view has its own colour bar from the range of its map, in degrees Celsius.
    if (shown_.kind == ShownView::Kind::Temperature && shown_.temperature) {
        const DensityRange range = TemperatureRangeOf(*shown_.temperature);
        page.colour_bar = ReportColourBar{range, CelsiusUnit(range)};
    }
    page.cell_size_um = static_cast<double>(arrangement_.pitch_um);
    // Without a valid result the page stops here: picture, arrangement and legend, but no R,
    // figures, trim or continuum.
    if (!solution_.result_valid) return page;
    page.r_ohm = PhysicalResistance(arrangement_, solution_.r_total);

    const std::optional<AnalysisState> analysis = dialogs_.Analysis();
    if (field_) {
        // field_ exists only alongside a result for the current pastes, so its figures match the R
        // above.
        const CurrentField& field = *field_;   // already for the document's pastes
        ReportFigures figures = FiguresOf(field);
        // The analysis window's inputs, once it has been opened.
        if (analysis && analysis->tcr)
            if (const auto tcr = LayoutTcr(field, *analysis->tcr)) figures.layout_tcr_ppm = *tcr;
        // The figures in physical units need an operating point; the analysis window's cell size
        // takes precedence over the document's pitch when it has one.
        if (analysis && analysis->operating_point) {
            const double cell = analysis->cell_size_um.value_or(*page.cell_size_um);
            figures.operating_point = analysis->operating_point;
            PhysicalInput input{cell, *analysis->operating_point, analysis->power_limit_w_per_mm2};
            input.peak_size_um = analysis->peak_size_um;
            // The averaged state is passed by address only when present; a failed conversion
            // leaves figures.physical unset.
            if (const auto physical =
                    ToPhysicalUnits(field, input, analysis->averaged ? &*analysis->averaged : nullptr)) {
                figures.physical = *physical;
                figures.power_limit_w_per_mm2 = analysis->power_limit_w_per_mm2;
            }
        }
        page.figures = figures;
        // The density view's bar in the operating point's units where one is given.
        if (shown_.kind == ShownView::Kind::Density)
            page.colour_bar = ReportColourBar{DensityRangeNow(shown_.logarithmic, shown_.quantity),
                                              ReportDensityUnit(shown_.quantity, figures)};
    }
    // The trim and continuum results are copied from the analysis window even without a current
    // field.
    if (analysis && analysis->trim) page.trim = analysis->trim;
    if (analysis && analysis->continuum) {
        page.continuum = analysis->continuum;
        // r_ohm was set above because the result is valid, so the continuum comparison uses the
        // grid's R.
        page.continuum->grid_r = static_cast<double>(*page.r_ohm);
    }
    return page;
}

void MainWindowLogic::OnExportClicked()
{
    Guard([&] {
        // The dialog offers the document's stem with .png; a cancelled dialog writes nothing.
        const auto path = dialogs_.AskExportFileName(Stem(file_path_) + ".png");
        if (!path) return;
        // A name without an ending is a PNG, as it always was.
        const std::optional<PictureFormat> format =
            std::filesystem::path(*path).extension().empty() ? PictureFormat::Png : PictureFormatOf(*path);
        // The overwrite test runs before any format is looked at, so a refused name skips every
        // branch and goes straight to the error box.
        std::optional<std::string> reason = OverwritesArrangement(*path);
        if (reason) {
            // Nothing is written.
        } else if (HasEnding(*path, ".dxf")) {
            // The regions as polygons, as karvento-cli export writes them.
            const ArrangementFile file =
                ParseArrangement(FormatArrangementFile(arrangement_, grid_.nx, grid_.ny), "window", {grid_.nx, grid_.ny});
            // The ending .dxf is tested before the picture format, so it needs no PictureFormat;
            // only the write is caught here, and a failure while formatting or parsing the
            // arrangement reaches Guard instead.
            try {
                reason = WriteFileAtomically(*path, RegionsDxf(file, static_cast<double>(arrangement_.pitch_um)));
            } catch (const std::exception& e) {
                reason = e.what();
            }
        } else if (!format)
            reason = "Unbekannte Dateiendung: bitte .png, .svg oder .pdf wählen.";
        else if (*format == PictureFormat::Png)
            reason = SavePng(DrawingArea(canvas_, grid_), *path);
        else if (*format == PictureFormat::Svg)
            reason = SaveSvg(ShownViewWithLegend(colours_), *path);
        else
            reason = SavePdf(ShownViewWithLegend(colours_), *path);
        // Every branch leaves its failure in reason, so one box reports a refusal, an unknown
        // ending or a failed write alike.
        if (reason)
            dialogs_.Message(MessageKind::Error,
                             "Das Bild konnte nicht in " + Quoted(*path) + " gespeichert werden:\r\r" + *reason,
                             MessageButtons::Ok);
    });
}

void MainWindowLogic::OnReportClicked()
{
    Guard([&] {
        const auto path = dialogs_.AskReportFileName(Stem(file_path_) + ".pdf");
        if (!path) return;
        std::optional<std::string> reason = OverwritesArrangement(*path);
        // The report page is built only after the name has passed the test.
        if (!reason) reason = WriteReportPdf(ReportNow(), *path);
        if (reason)
            dialogs_.Message(MessageKind::Error,
                             "Der Bericht konnte nicht in " + Quoted(*path) + " gespeichert werden:\r\r" + *reason,
                             MessageButtons::Ok);
    });
}

void MainWindowLogic::OnTitleBlockClicked()
{
    Guard([&] {
        // The four answers go into a copy; cancelling any prompt returns before title_ is
        // assigned, so answers given earlier in the same round are lost too.
        FileTitle title = title_;
        for (const auto& [label, field] : {std::pair{"Projekt:", &title.project}, std::pair{"Teil:", &title.part},
                                           std::pair{"Revision:", &title.revision},
                                           std::pair{"Bearbeiter:", &title.author}}) {
            const auto text = dialogs_.AskText("Titelblock des Berichts", label, *field);
            if (!text) return;  // cancelled: nothing changes
            // One line each, as the file keeps it.
            std::string line;
            // Line breaks and tabs become spaces, then leading and trailing spaces are cut: "
            // A\tB \n" becomes "A B".
            for (const char c : *text) line += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
            // An answer of spaces alone becomes an empty field.
            const std::size_t first = line.find_first_not_of(' ');
            *field = first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(' ') - first + 1);
        }
        title_ = title;
        RefreshDocumentControls();
    });
}

void MainWindowLogic::OnPrintClicked()
{
    Guard([&] {
        // A reason comes back only when printing failed; otherwise no box is shown.
        if (const auto reason = dialogs_.PrintReport(ReportNow()))
            dialogs_.Message(MessageKind::Error, "Der Bericht konnte nicht gedruckt werden:\r\r" + *reason,
                             MessageButtons::Ok);
    });
}

}  // namespace karvento
