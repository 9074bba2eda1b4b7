// SPDX-License-Identifier: GPL-3.0-or-later
// The module behind cli/pictures.hpp: Qt, the drawing code and the charts.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/pictures.hpp"
#include "cli/qt_session.hpp"
#include "cli/trim_plot.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"
#include "drawing/render.hpp"
#include "drawing/temperature.hpp"
#include "io/report.hpp"
#include "io/vector_picture.hpp"
#include "model/format.hpp"

namespace karvento::cli {

namespace {

// The session lives on the heap behind a void pointer so callers need no Qt types; End must get
// exactly the pointer Begin returned, once.
void* Begin(char* program, bool widgets) { return new QtSession(program, widgets); }

void End(void* session) { delete static_cast<QtSession*>(session); }

// The view a request asks for, and how its colours are chosen.
struct ViewChoice {
    ColourScheme colours;
    bool density = false;
    View view = View::Regions;
    DensityRange range;
    BarUnit unit;
    std::optional<TemperatureMap> temperature;
};

// Density needs job.figures and temperature needs job.temperature and job.grid, all dereferenced
// here. Any view string other than network or equipotentials maps to Regions, including density
// and temperature, which Pixels and ViewShapes test first and draw their own way.
ViewChoice Choose(const PictureJob& job, const PictureRequest& request)
{
    ViewChoice c;
    // SetColours is passed true for the light scheme, so --dark flips it.
    c.colours = SetColours(!request.dark);
    c.density = request.view == "density";
    if (c.density) {
        // The colour bar per cell at 1 A, or in A/mm or W/mm² at the operating point.
        const FieldFigures& f = *job.figures;
        const DensityScale scale = request.scale == "log" ? DensityScale::Logarithmic : DensityScale::Linear;
        const DensityQuantity quantity = request.quantity == "power" ? DensityQuantity::Power : DensityQuantity::Current;
        std::optional<PhysicalFactors> physical;
        if (f.physical) physical = PhysicalFactors{f.physical->current_density_per_unit, f.physical->power_density_per_unit};
        c.unit = DensityBarUnit(quantity, Language::English, physical);
        c.range = DensityRangeOf(*job.arrangement, f.field, scale, quantity);
    }
    c.view = request.view == "network"          ? View::Network
             : request.view == "equipotentials" ? View::Equipotentials
                                                : View::Regions;
    if (request.view == "temperature") {
        const TemperaturePicture& t = *job.temperature;
        c.temperature = TemperatureMap{job.grid->nx, job.grid->ny, *t.temperature_c, t.hottest_column, t.hottest_row};
    }
    return c;
}

// Messages raised while drawing go to standard error, formatted by TerminalLines, so standard
// output is kept for the results.
void ReportCell(const std::string& m) { std::cerr << TerminalLines(m) << '\n'; }

// Density is checked before temperature, and both before the plain views; ViewShapes keeps the
// same order, so a PNG and an SVG of one request show the same view.
Canvas Pixels(const PictureJob& job, const ViewChoice& c)
{
    if (c.density)
        return RenderDensityView(*job.arrangement, *job.grid, c.colours, job.figures->field, c.range, c.unit);
    if (c.temperature) return RenderTemperatureView(*job.arrangement, *job.grid, c.colours, *c.temperature);
    return RenderView(*job.arrangement, *job.grid, c.colours, c.view, job.solution, ReportCell);
}

// The view's shapes without a legend.
Recording ViewShapes(const PictureJob& job, const ViewChoice& c)
{
    return c.density       ? RecordDensityView(*job.arrangement, *job.grid, c.colours, job.figures->field, c.range, c.unit)
           : c.temperature ? RecordTemperatureView(*job.arrangement, *job.grid, c.colours, *c.temperature)
                           : RecordView(*job.arrangement, *job.grid, c.colours, c.view, job.solution, ReportCell);
}

// The legend holds only what is known: R only for a valid solution, a scale bar only with a cell
// size (micrometres per pixel is cell size over raster, e.g. 25 over 5 gives 5), the operating
// point only with figure options.
Recording Shapes(const PictureJob& job, const ViewChoice& c, Language language)
{
    const Recording shapes = ViewShapes(job, c);
    Legend legend;
    legend.language = language;
    if (job.solution && job.solution->result_valid)
        legend.r_ohm = PhysicalResistance(*job.arrangement, job.solution->r_total);
    if (job.cell_size_um) legend.micrometres_per_pixel = *job.cell_size_um / job.grid->raster;
    if (job.figure_options) legend.operating_point = job.figure_options->operating_point;
    return WithLegend(shapes, c.colours, legend);
}

// The PNG gets the bare pixels with no legend; SVG and PDF get the shapes with the legend. The
// last return is reached only for a format value outside the three enumerators.
std::optional<std::string> WriteView(const PictureJob& job, const PictureRequest& request, const std::string& path)
{
    const ViewChoice choice = Choose(job, request);
    switch (request.format) {
    case PictureFormat::Png: return SavePng(Pixels(job, choice), path);
    case PictureFormat::Svg: return SaveSvg(Shapes(job, choice, Language::English), path);
    case PictureFormat::Pdf: return SavePdf(Shapes(job, choice, Language::English), path);
    }
    return std::string("unknown picture format");
}

// The report is German, whatever the program's language.
std::optional<std::string> WriteReport(const ReportJob& job, const std::string& path)
{
    const PictureJob& p = job.picture;
    // The report page is built from the legend-free shapes because it carries its own legend,
    // colour bar and figures. Temperature and density never both apply, so at most one colour bar
    // is set. Trim needs both the request and the sweep, and the continuum needs at least one
    // level.
    const ViewChoice choice = Choose(p, job.view);
    ReportPage page;
    // Only the last component of the path is shown, e.g. "designs/a.kv" gives "a.kv".
    page.file_name = std::filesystem::path(job.file).filename().string();
    page.date = ReportDateNow();
    page.view_name = choice.density ? DensityCaption(job.view.scale == "log", job.view.quantity == "power") : ViewCaption(choice.view);
    page.title = ReportTitle{job.title[0], job.title[1], job.title[2], job.title[3]};
    page.picture = ReportPicture(ViewShapes(p, choice), *p.arrangement, *p.grid);
    DescribeArrangement(page, *p.arrangement, *p.grid);
    page.legend = MaterialLegend(page, *p.arrangement, *p.grid);
    if (choice.temperature) {
        const DensityRange range = TemperatureRangeOf(*choice.temperature);
        page.colour_bar = ReportColourBar{range, CelsiusUnit(range)};
    }
    page.cell_size_um = p.cell_size_um;
    if (p.solution && p.solution->result_valid) page.r_ohm = PhysicalResistance(*p.arrangement, p.solution->r_total);
    if (p.figures) {
        ReportFigures f = FiguresOf(p.figures->field);
        f.layout_tcr_ppm = p.figures->layout_tcr_ppm;
        f.physical = p.figures->physical;
        if (p.figure_options) {
            f.operating_point = p.figure_options->operating_point;
            f.power_limit_w_per_mm2 = p.figure_options->power_limit_w_per_mm2;
        }
        page.figures = f;
        if (choice.density) page.colour_bar = ReportColourBar{choice.range, ReportDensityUnit(choice.range.quantity, f)};
    }
    if (job.trim && job.sweep) {
        page.trim = ReportTrim{job.trim->cut, job.trim->target, *job.sweep};
        if (job.shape_sweep) page.trim->shape = *job.shape_sweep;
        page.trim->kerf_um = job.trim->kerf_um;
    }
    if (job.continuum && !job.continuum->levels.empty()) {
        std::optional<double> grid_r;
        // grid_r is taken from page.r_ohm, so it is absent when the solution is not valid.
        if (page.r_ohm) grid_r = static_cast<double>(*page.r_ohm);
        page.continuum = ReportContinuum{job.continuum->levels, job.continuum->estimate, grid_r, job.continuum->end};
    }
    return WriteReportPdf(page, path);
}

// The members are in the same order as in PicturesModule: begin, end, write_view, write_trim_plot,
// write_report.
const PicturesModule kModule{Begin, End, WriteView, WriteTrimPlot, WriteReport};

}  // namespace

}  // namespace karvento::cli

// C linkage keeps the name unmangled so the loader can find it; the table it points to is static
// and stays valid while the module is loaded.
extern "C" const karvento::cli::PicturesModule* karvento_pictures_module() { return &karvento::cli::kModule; }
