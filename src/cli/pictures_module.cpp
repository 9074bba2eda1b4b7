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
#include "drawing/temperature.hpp"
#include "model/format.hpp"

namespace karvento::cli {

namespace {

void* Begin(char* program, bool widgets) { return new QtSession(program, widgets); }

void End(void* session) { delete static_cast<QtSession*>(session); }

Canvas Picture(const PictureJob& job, const PictureRequest& request)
{
    const ColourScheme colours = SetColours(!request.dark);
    if (request.view == "density") {
        // The colour bar in A per cell width at 1 A, or in A/mm at the operating point.
        const FieldFigures& f = *job.figures;
        const DensityScale scale = request.scale == "log" ? DensityScale::Logarithmic : DensityScale::Linear;
        const BarUnit unit =
            f.physical ? BarUnit{f.physical->current_density_per_unit, "A/mm"} : BarUnit{1.0, "A/cell"};
        return RenderDensityView(*job.arrangement, *job.grid, colours, f.field,
                                 DensityRangeOf(*job.arrangement, f.field, scale), unit);
    }
    if (request.view == "temperature") {
        const TemperaturePicture& t = *job.temperature;
        const TemperatureMap map{job.grid->nx, job.grid->ny, *t.temperature_c, t.hottest_column, t.hottest_row};
        return RenderTemperatureView(*job.arrangement, *job.grid, colours, map);
    }
    const View view = request.view == "network"          ? View::Network
                      : request.view == "equipotentials" ? View::Equipotentials
                                                         : View::Regions;
    return RenderView(*job.arrangement, *job.grid, colours, view, job.solution,
                      [](const std::string& m) { std::cerr << TerminalLines(m) << '\n'; });
}

std::optional<std::string> WriteView(const PictureJob& job, const PictureRequest& request, const std::string& path)
{
    return SavePng(Picture(job, request), path);
}

const PicturesModule kModule{Begin, End, WriteView, WriteTrimPlot};

}  // namespace

}  // namespace karvento::cli

extern "C" const karvento::cli::PicturesModule* karvento_pictures_module() { return &karvento::cli::kModule; }
