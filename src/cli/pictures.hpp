// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of karvento-solve and karvento-cli (--png, --svg, --pdf,
// --plot, the report) live in a module of their own that is loaded only when
// a picture is asked for, so a run without one starts without Qt: what it
// costs in time and memory is paid only by the runs that draw.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/refine.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "cli/field_outputs.hpp"
#include "cli/trim_arguments.hpp"
#include "io/picture_format.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"
#include "model/solution.hpp"

namespace karvento::cli {

// What the drawing area shows: view regions, network, equipotentials,
// density (of |J| or of the power, with its colour scale linear or log) or
// temperature, light or dark; as a PNG of its pixels, or as an SVG or PDF of
// its shapes with a legend below (R after a successful calculation, a scale
// bar with a cell size, the operating point; in English).
struct PictureRequest {
    std::string view = "regions";
    std::string scale = "linear";
    std::string quantity = "j";  // the density view's: j (|J|) or power
    bool dark = false;
    PictureFormat format = PictureFormat::Png;
};

// A steady state of self-heating: every cell's temperature (column-major,
// cell (i, j) at i·rows + j) and the hottest cell of the film.
struct TemperaturePicture {
    const std::vector<double>* temperature_c = nullptr;
    int hottest_column = 0;
    int hottest_row = 0;
};

// The arrangement on its grid, its solution (for the equipotential view and
// the legend's R, for the arrangement's pastes), its current field (for the
// density view), its temperatures (for the temperature view), the figure
// options (the legend's operating point) and the cell size (--cell-size or
// the file's) for the scale bar.
struct PictureJob {
    const Arrangement* arrangement = nullptr;
    const GridGeometry* grid = nullptr;
    const Solution* solution = nullptr;
    const FieldFigures* figures = nullptr;
    const FigureOptions* figure_options = nullptr;
    std::optional<double> cell_size_um;
    const TemperaturePicture* temperature = nullptr;
};

// What the one-page report shows (io/report.hpp): the picture of the view,
// the figures, and the analyses that ran.
struct ReportJob {
    PictureJob picture;
    // The title block: project, part, revision, author.
    std::array<std::string, 4> title{};
    PictureRequest view;
    std::string file;                               // as given on the command line
    const TrimRequest* trim = nullptr;              // with its sweep
    const SweepResult* sweep = nullptr;
    const RefinementResult* continuum = nullptr;
    const ShapeSweepResult* shape_sweep = nullptr;  // the cut on the drawn shape (--cut with --continuum)
};

struct PicturesModule {
    // The Qt application of the run (a QApplication for a chart), until
    // `end` is called with what `begin` returned.
    void* (*begin)(char* program, bool widgets);
    void (*end)(void* session);
    // Writes the picture whole or not at all; the reason when it cannot.
    std::optional<std::string> (*write_view)(const PictureJob& job, const PictureRequest& request,
                                             const std::string& path);
    std::optional<std::string> (*write_trim_plot)(const SweepResult& sweep, std::optional<double> target,
                                                  const std::string& path);
    // The report as a one-page PDF; needs the QApplication of `begin` with
    // widgets when it has a sweep.
    std::optional<std::string> (*write_report)(const ReportJob& job, const std::string& path);
};

// The module beside the program (the build tree), or where it is installed
// (LIBDIR/karvento); nothing, and why, when it cannot be loaded.
const PicturesModule* LoadPicturesModule(std::string& reason);

}  // namespace karvento::cli

// The module's one entry point.
extern "C" const karvento::cli::PicturesModule* karvento_pictures_module();
