// SPDX-License-Identifier: GPL-3.0-or-later
// The module behind cli/pictures.hpp: Qt, the drawing code and the charts.
#include <iostream>
#include <memory>

#include "cli/pictures.hpp"
#include "cli/qt_session.hpp"
#include "cli/trim_plot.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"
#include "drawing/render.hpp"
#include "io/vector_picture.hpp"
#include "model/format.hpp"

namespace karvento::cli {

namespace {

void* Begin(char* program, bool widgets) { return new QtSession(program, widgets); }

void End(void* session) { delete static_cast<QtSession*>(session); }

// The view a request asks for, and how its colours are chosen.
struct ViewChoice {
    ColourScheme colours;
    bool density = false;
    View view = View::Regions;
    DensityRange range;
    BarUnit unit;
};

ViewChoice Choose(const PictureJob& job, const PictureRequest& request)
{
    ViewChoice c;
    c.colours = SetColours(!request.dark);
    c.density = request.view == "density";
    if (c.density) {
        // The colour bar in A per cell width at 1 A, or in A/mm at the operating point.
        const FieldFigures& f = *job.figures;
        const DensityScale scale = request.scale == "log" ? DensityScale::Logarithmic : DensityScale::Linear;
        c.unit = f.physical ? BarUnit{f.physical->current_density_per_unit, "A/mm"} : BarUnit{1.0, "A/cell"};
        c.range = DensityRangeOf(*job.arrangement, f.field, scale);
    }
    c.view = request.view == "network"          ? View::Network
             : request.view == "equipotentials" ? View::Equipotentials
                                                : View::Regions;
    return c;
}

void ReportCell(const std::string& m) { std::cerr << TerminalLines(m) << '\n'; }

Canvas Pixels(const PictureJob& job, const ViewChoice& c)
{
    if (c.density)
        return RenderDensityView(*job.arrangement, *job.grid, c.colours, job.figures->field, c.range, c.unit);
    return RenderView(*job.arrangement, *job.grid, c.colours, c.view, job.solution, ReportCell);
}

Recording Shapes(const PictureJob& job, const ViewChoice& c)
{
    Recording shapes =
        c.density ? RecordDensityView(*job.arrangement, *job.grid, c.colours, job.figures->field, c.range, c.unit)
                  : RecordView(*job.arrangement, *job.grid, c.colours, c.view, job.solution, ReportCell);
    Legend legend;
    legend.language = Language::English;
    if (job.solution && job.solution->result_valid) legend.r_ohm = job.solution->r_total;
    if (const FigureOptions* o = job.figure_options) {
        if (o->cell_size_um) legend.micrometres_per_pixel = *o->cell_size_um / job.grid->raster;
        legend.operating_point = o->operating_point;
    }
    return WithLegend(shapes, c.colours, legend);
}

std::optional<std::string> WriteView(const PictureJob& job, const PictureRequest& request, const std::string& path)
{
    const ViewChoice choice = Choose(job, request);
    switch (request.format) {
    case PictureFormat::Png: return SavePng(Pixels(job, choice), path);
    case PictureFormat::Svg: return SaveSvg(Shapes(job, choice), path);
    case PictureFormat::Pdf: return SavePdf(Shapes(job, choice), path);
    }
    return std::string("unknown picture format");
}

const PicturesModule kModule{Begin, End, WriteView, WriteTrimPlot};

}  // namespace

}  // namespace karvento::cli

extern "C" const karvento::cli::PicturesModule* karvento_pictures_module() { return &karvento::cli::kModule; }
