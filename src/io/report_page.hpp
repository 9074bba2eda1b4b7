// SPDX-License-Identifier: GPL-3.0-or-later
// What the one-page report ("Bericht") shows, as a plain description filled
// by whoever has the results (the desktop program, karvento-cli report);
// io/report.hpp paints it on a page and writes it as a PDF.
//
// The page, A4 or whatever the printer has: the file name and the date; R
// to full precision with a unit prefix; the pastes, the grid and cell size
// and the arrangement's dimensions; the picture of the view as vector
// shapes with its legend; and where they were computed the figures of the
// current flow, the trim sweep (its chart and a table of the cut, the drawn
// shape's R beside the grid's where its sweep ran) and the
// continuum estimate with its error. Numbers are written the German way
// (decimal comma).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/cut.hpp"
#include "analysis/field.hpp"
#include "analysis/figures.hpp"
#include "analysis/refine.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "drawing/recording.hpp"
#include "drawing/render.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"

namespace karvento {

// A resistance material: its name ("Widerstand 1") and sheet resistance.
struct ReportPaste {
    std::string name;
    double ohm_per_square = 0;
    bool used = false;  // the arrangement has cells of it
};

// The figures of the current flow, for 1 A into the positive electrode and
// at the operating point where one is given.
struct ReportFigures {
    std::optional<HotSpot> peak_current;  // A per cell width
    std::optional<HotSpot> peak_power;    // W
    Extended share_wid1 = 0, share_wid2 = 0;
    std::optional<double> layout_tcr_ppm;
    std::optional<OperatingPoint> operating_point;
    std::optional<PhysicalFigures> physical;  // with the operating point and a cell size
    std::optional<double> power_limit_w_per_mm2;
};

// The hot spots and shares of a current field.
ReportFigures FiguresOf(const CurrentField& field);

struct ReportTrim {
    CutShape cut;
    std::optional<double> target_ohm;
    SweepResult sweep;
    // The sweep of the drawn shape over the same steps, when it ran, and
    // its kerf in µm (none: one cell).
    std::optional<ShapeSweepResult> shape{};
    std::optional<double> kerf_um{};
};

struct ReportContinuum {
    std::vector<RefinementLevel> levels;
    ContinuumEstimate estimate;
    std::optional<double> grid_r;  // R of the exact calculation on the same grid
    std::optional<RefinementEnd> end;
};

struct ReportPage {
    std::string file_name;   // as shown: the file's name, or a name for an unsaved arrangement
    std::string date;        // as shown, e.g. "16.12.2025, 11:40"
    std::string view_name;   // what the picture shows, e.g. "Äquipotentiallinien"
    Recording picture;       // the view's shapes with its legend; none: no picture

    int columns = 0, rows = 0;               // the grid in cells
    int used_columns = 0, used_rows = 0;     // the cells that are not insulator span this many
    std::vector<ReportPaste> pastes;
    std::optional<double> cell_size_um;
    std::optional<Extended> r_ohm;           // for the pastes; none: not calculated

    std::optional<ReportFigures> figures;
    std::optional<ReportTrim> trim;
    std::optional<ReportContinuum> continuum;
};

// Fills the grid, the extent of the cells that are not insulator and the
// two pastes (material 1 and 2 with their sheet resistances) from the
// arrangement on its grid. The cell size is the caller's to give: the
// arrangement's, or one given for the report.
void DescribeArrangement(ReportPage& page, const Arrangement& a, const GridGeometry& grid);

// The German caption of a view's picture: "Bereiche", "R-Netzwerk",
// "Äquipotential-Linien"; "Stromdichte" (or "Leistungsdichte" for the
// power) with its scale.
std::string ViewCaption(View view);
std::string DensityCaption(bool logarithmic, bool power = false);

// The date and time now, as the report shows it.
std::string ReportDateNow();

// The cut in German words: "L-Schnitt ab Zelle (3, 0) nach oben, 6 Zellen,
// dann nach rechts 12 Zellen".
std::string GermanCutText(const CutShape& cut);

}  // namespace karvento
