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
#include "drawing/colour_bar.hpp"
#include "drawing/colours.hpp"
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

// The title block: whoever hands the page over fills it in; empty fields
// are shown empty.
struct ReportTitle {
    std::string project, part, revision, author;
    friend bool operator==(const ReportTitle&, const ReportTitle&) = default;
};

// An entry of the picture's legend: a material's colour and what it is
// ("Widerstand 1: 100 Ω/□").
struct ReportSwatch {
    Colour colour;
    std::string text;
};

// The colour bar of a density or temperature view, drawn by the page at a
// size that keeps its numbers readable.
struct ReportColourBar {
    DensityRange range;
    BarUnit unit;
};

struct ReportPage {
    std::string file_name;   // as shown: the file's name, or a name for an unsaved arrangement
    std::string date;        // as shown, e.g. "16.12.2025, 11:40"
    ReportTitle title;
    std::string view_name;   // what the picture shows, e.g. "Äquipotentiallinien"
    // The view's shapes, cut to the arrangement (ReportPicture); none: no
    // picture. The legend and the colour bar are the page's own.
    Recording picture;
    std::vector<ReportSwatch> legend;
    std::optional<ReportColourBar> colour_bar;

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

// The light scheme's colours of the materials the arrangement has, with
// their German names and the pastes' sheet resistances: the picture's
// legend. Call after DescribeArrangement.
std::vector<ReportSwatch> MaterialLegend(const ReportPage& page, const Arrangement& a, const GridGeometry& grid);

// The part of a view of the drawing area (area_right × area_bottom pixels
// and what lies right of it, such as a colour bar strip) that shows the
// cells that are not insulator and one cell around them, within the grid;
// the whole grid when every cell is insulator.
Recording ReportPicture(const Recording& view, const Arrangement& a, const GridGeometry& grid);

// R rounded to the digits its uncertainty supports: the uncertainty's
// leading digit is the last one written. `uncertainty_ohm` > 0 and finite,
// else R is written to 6 digits. German, with a unit prefix: 10,0 kΩ.
std::string RoundedOhm(Extended r_ohm, double uncertainty_ohm);

// The uncertainty R is rounded to where the drawn shape was not estimated:
// the grid model's agreement with the shape it approximates. A straight
// strip agrees exactly; corners, bends and cut tips move R by up to a few
// per cent (2,5 % at the tip of a one-cell plunge into a 99 × 40 strip).
inline constexpr double kGridModelAgreement = 0.03;

// The unit of the density view's colour bar on the page: A/mm or W/mm²
// "bei 10 mA" at the operating point where the figures have one, else per
// cell at 1 A.
BarUnit ReportDensityUnit(DensityQuantity quantity, const ReportFigures& figures);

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
