// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/trim_arguments.hpp"

#include "cli/unit_option.hpp"

#include <cmath>

#include "analysis/shape_sweep.hpp"
#include "model/format.hpp"

namespace karvento::cli {

// Registers the sweep's options and keeps each CLI::Option pointer, so that AddOutputs, Check,
// CheckKerf and Requested can later ask whether an option was given through count(). --cut must be
// created first because every other option here depends on it through needs(cut_option). With
// `cut_required`, CLI11 refuses a command line without --cut while parsing.
void TrimArguments::Add(CLI::App& app, bool with_plot, bool cut_required)
{
    // AddCutDxf writes this group name out again, and the two must match so that --cut-dxf is
    // listed with these options in the help.
    const std::string group = "Trim sweep (analysis solver)";
    // The cut is stored as the raw string. It is only read in Check through ParseCut, so a
    // malformed cut is reported from there and not by CLI11.
    cut_option = app.add_option("--cut", cut,
                                "simulate a laser cut, cell after cell: plunge:X,Y:DIR:LEN, l:X,Y:DIR:LEN:TURN:LEN2, "
                                "double:X,Y:DIR:LEN:OFFSET or serpentine:X,Y:DIR:LEN:PITCH:COUNT (see Cuts below); "
                                "the report adds a summary of the sweep")
                     ->type_name("CUT")
                     ->required(cut_required)
                     ->group(group);
    // needs(cut_option) makes CLI11 reject --sweep given without --cut at parse time. The same
    // holds for every option below.
    sweep_option = app.add_option("--sweep", sweep,
                                  "write the sweep as CSV: step,x,y,r,dr,jmax, one row per cut cell in cutting order "
                                  "(the cell just cut, R after it in ohm, its rise over the step before in ohm, the "
                                  "largest current density in the film in A per cell width at 1 A), then "
                                  "a_eff,noise_db,tip_factor,depth,trim_fraction,dr_per_um,r_step (see Trim quality "
                                  "below)")
                       ->type_name("OUT.csv")
                       ->needs(cut_option)
                       ->group(group);
    // The value goes through InUnit with the ohm unit before it is stored. Finiteness and sign are
    // not checked at parse time but in Check.
    target_option = app.add_option("--target", target,
                                   "trim to this resistance in ohm: the sweep stops at the first step with R >= OHM")
                        ->type_name("OHM")
                        ->transform(InUnit(units::kOhm))
                        ->needs(cut_option)
                        ->group(group);
    // The trimmed file is produced by TrimmedFile in trim_outputs.cpp, which turns each cut cell
    // into insulator.
    trimmed_option = app.add_option("--trimmed", trimmed,
                                    "write the arrangement as it stands at the end of the sweep, its cut cells "
                                    "insulator ('.')")
                         ->type_name("OUT.kvt")
                         ->needs(cut_option)
                         ->group(group);
    // The kerf goes through InUnit with the micrometre unit. Its sign, the need for --continuum
    // and a cell size, and whether a refinement can draw it are all checked in CheckKerf.
    kerf_option = app.add_option("--kerf", kerf,
                                 "width of the laser's kerf in micrometres for the sweep of the drawn shape (with "
                                 "--continuum and --cell-size; default one cell): a square spot of this width "
                                 "follows the cut's cells, on cells split k x k")
                      ->type_name("UM")
                      ->transform(InUnit(units::kMicrometre))
                      ->needs(cut_option)
                      ->group(group);
    // Stored as given. CheckKerf checks it and needs a cell size to turn it into cells.
    laser_step_option = app.add_option("--laser-step", laser_step,
                                       "how far the laser moves between two measurements of R, in micrometres "
                                       "(needs the cell size): the sweep CSV's r_step is the rise of R over such a "
                                       "step at each point of the cut (default one cell)")
                            ->type_name("UM")
                            ->needs(cut_option)
                            ->group(group);
    // Without `with_plot`, plot_option stays nullptr. AddOutputs tests for that, and All() returns
    // it as nullptr.
    if (with_plot)
        plot_option = app.add_option("--plot", plot,
                                     "draw R (left axis) and the sensitivity, the rise of R per cut cell (right "
                                     "axis), against the cut length as a PNG picture; with --target the target as "
                                     "a dashed line")
                          ->type_name("OUT.png")
                          ->needs(cut_option)
                          ->group(group);
}
// Must be called after Add, because needs() refers to cut_option, which Add creates.
void TrimArguments::AddCutDxf(CLI::App& app)
{
    // The group name must be spelled exactly as in Add so that both sets of options share one help
    // group.
    cut_dxf_option = app.add_option("--cut-dxf", cut_dxf,
                                    "write the cut's path as DXF: the kerf's centre line through the cut cells' "
                                    "centres in um from the substrate origin (one polyline per run of cells, a "
                                    "point for a single cell), as a laser trimmer's program is written from; "
                                    "the cell size is the file's pitch line, or --pitch")
                         ->type_name("OUT.dxf")
                         ->needs(cut_option)
                         ->group("Trim sweep (analysis solver)");
}

// Lists the output files that were given, each with the name of its option, so they can be checked
// before the arrangement file is read. sweep_option and trimmed_option are used without a null
// test, so Add must have run first.
void TrimArguments::AddOutputs(std::vector<OutputFile>& outputs) const
{
    // cut_dxf_option exists only after AddCutDxf, and plot_option only when Add got `with_plot`; a
    // null one counts as not given.
    if (cut_dxf_option != nullptr && cut_dxf_option->count() > 0) outputs.push_back({"--cut-dxf", cut_dxf});
    if (sweep_option->count() > 0) outputs.push_back({"--sweep", sweep});
    if (trimmed_option->count() > 0) outputs.push_back({"--trimmed", trimmed});
    if (plot_option != nullptr && plot_option->count() > 0) outputs.push_back({"--plot", plot});
}

// Parses the cut first, so a bad cut is reported before a bad target. Then it copies the target
// and the output paths into `request`. The result is an error message, or nullopt when the sweep
// can run.
std::optional<std::string> TrimArguments::Check(TrimRequest& request) const
{
    try {
        // ParseCut reports an unreadable cut by throwing CutError, whose message is returned
        // unchanged as the refusal.
        request.cut = ParseCut(cut);
    } catch (const CutError& e) {
        return std::string(e.what());
    }
    // Without --target, request.target keeps its previous value; a fresh TrimRequest leaves it
    // empty, so no target lines appear in the report.
    if (target_option->count() > 0) {
        // Written as a negation so that NaN is rejected as well, since every comparison with NaN
        // is false. For example, --target 0 gives "... not 0".
        if (!(std::isfinite(target) && target > 0.0))
            return "--target must be a finite resistance greater than 0 (ohm), not " + FormatC("%g", target);
        request.target = target;
    }
    // Copied whether given or not: an empty path means the option was not given, and that is how
    // the writers tell which files to produce.
    request.sweep_path = sweep;
    request.trimmed_path = trimmed;
    request.plot_path = plot;
    request.cut_dxf_path = cut_dxf;
    return std::nullopt;
}

// The cell size is stored first and unconditionally, because TrimQualityOf needs it for mm² and
// per-micrometre values even when neither --kerf nor --laser-step is given.
std::optional<std::string> TrimArguments::CheckKerf(TrimRequest& request, std::optional<double> cell_size_um,
                                                    bool continuum) const
{
    request.cell_um = cell_size_um;
    if (laser_step_option != nullptr && laser_step_option->count() > 0) {
        // Same negated test as for the target, so NaN and values of zero or less are refused.
        if (!(std::isfinite(laser_step) && laser_step > 0.0))
            return "--laser-step must be a length greater than 0 (micrometres), not " + FormatC("%g", laser_step);
        // Without a cell size the step cannot be turned into cells, so TrimQualityOf could not
        // scale r_step.
        if (!cell_size_um) return std::string("--laser-step needs the cell size: --cell-size UM, or a pitch line in the file");
        request.laser_step_um = laser_step;
    }
    // Without --kerf, request.kerf_um stays empty and kerf_cells keeps its default of one cell.
    if (kerf_option->count() == 0) return std::nullopt;
    if (!(std::isfinite(kerf) && kerf > 0.0))
        return "--kerf must be a width greater than 0 (micrometres), not " + FormatC("%g", kerf);
    // The grid sweep always removes whole cells; only the drawn shape's refined levels can draw a
    // narrower or wider spot.
    if (!continuum)
        return std::string("--kerf needs --continuum: the sweep of the grid cuts whole cells, the kerf is drawn on the "
                           "refined levels");
    if (!cell_size_um) return std::string("--kerf needs --cell-size (the side of a cell in micrometres)");
    // The kerf in cells: a 5 µm kerf on 20 µm cells gives 0.25, a quarter of a cell.
    const double cells = kerf / *cell_size_um;
    // The refusal lists example widths computed from this cell size: a whole cell, a half, a
    // quarter, an eighth, and it mentions a third of a cell.
    if (!KerfSplit(cells))
        return "--kerf " + FormatC("%g", kerf) + ": centred in cells of " + FormatC("%g", *cell_size_um) +
               " um a kerf must take a whole number of parts of a cell split n x n for some n up to " +
               std::to_string(kMaxKerfSplit) + " (for example " + FormatC("%g", *cell_size_um) + ", " +
               FormatC("%g", *cell_size_um / 2) + ", " + FormatC("%g", *cell_size_um / 4) + " or " +
               FormatC("%g", *cell_size_um / 8) + " um, or a third of a cell)";
    // Both fields are written only after every check has passed, so a refused kerf leaves the
    // request without one.
    request.kerf_um = kerf;
    request.kerf_cells = cells;
    return std::nullopt;
}

// The coordinate rule given here (column from the left, row from the bottom, from 0) is the one
// TrimmedFile in trim_outputs.cpp turns into rows stored from the top.
const char* const kTrimFooter =
    "Cuts: a cut is a path of cells, one kerf wide, that turn into insulator one after the other; after each the\n"
    "analysis solver (ideal electrodes, open insulator) gives R. X,Y is the first cut cell (column from the left,\n"
    "row from the bottom, from 0, as in --potentials), DIR one of up, down, left, right, lengths in cells:\n"
    "  plunge:X,Y:DIR:LEN             LEN cells from X,Y in DIR.\n"
    "  l:X,Y:DIR:LEN:TURN:LEN2        a plunge of LEN cells, then a turn to the left or right (TURN, seen in the\n"
    "                                 direction of travel) and LEN2 more cells.\n"
    "  double:X,Y:DIR:LEN:OFFSET      a plunge of LEN cells from X,Y, then a second plunge of LEN cells from the\n"
    "                                 opposite edge of the same region against DIR, OFFSET cells to the side (to\n"
    "                                 the right for DIR up or down, up for DIR left or right; negative: the other\n"
    "                                 way).\n"
    "  serpentine:X,Y:DIR:LEN:PITCH:COUNT\n"
    "                                 COUNT plunges of LEN cells, PITCH cells apart along the resistor (to the\n"
    "                                 right for DIR up or down, up for DIR left or right; negative: the other\n"
    "                                 way). Plunge n = 0, 1, ... lies in the line n*PITCH beside X,Y; the even ones\n"
    "                                 start in X,Y's row (column) and run in DIR, the odd ones come from the\n"
    "                                 opposite edge against DIR.\n"
    "A plunge from the opposite edge starts at the last resistive cell met when walking from its line's cell in\n"
    "X,Y's row (column) in DIR. Every leg stops early at the far edge of the resistive region (the first cell that\n"
    "is not film, or a cell cut before: a cut never enters an electrode), so a leg as long as the region is wide\n"
    "severs it; the sweep then stops before that cell with \"no conducting path between the electrodes\". A cut\n"
    "may start anywhere in the film, an edge cell or not. With --target the report names the cut length, the\n"
    "final R, its overshoot and the final sensitivity: with a one-cell kerf the last step is coarse, R can be\n"
    "set only to within that step.\n"
    "With --continuum the sweep is also made on the drawn shape: a square laser spot as wide as the kerf (--kerf,\n"
    "one cell by default) follows the centres of the cut's cells (from the film's edge where a plunge comes in\n"
    "from outside, round the turn of an L), on every cell split into k x k cells (k = k0, 2 k0, ...; k0 the\n"
    "smallest split that draws the kerf exactly), and each step's R is extrapolated over the levels like the\n"
    "continuum estimate. The sweep CSV gets the columns r_continuum,r_error (empty where the drawn shape has no\n"
    "value: cut through, or joined only at a corner point), and the report the drawn shape's R. Every level solves\n"
    "every step, so the levels stop at about 300000 unknowns (k = 4 on a full-size body).\n"
    "Trim quality: the sweep CSV's last columns tell what each step does to the part: a_eff, the effective noise\n"
    "area (integral of J^2)^2 / (integral of J^4) in mm^2 (empty without a cell size; a uniform strip has its own\n"
    "area), noise_db = 10 log10(a_eff uncut / a_eff), the rise of the current-noise index, tip_factor, the largest\n"
    "power density averaged over a square as wide as the kerf over the uncut film's, depth, the share of the\n"
    "film's width the cut has crossed where it runs, trim_fraction = (R - R uncut) / R uncut, dr_per_um, the\n"
    "rise of R per micrometre of cut here (empty without a cell size), and r_step, the rise of R over one laser\n"
    "step (--laser-step, default one cell) in ohm. With --continuum the same for the drawn shape follow:\n"
    "a_eff_continuum,a_eff_error,noise_db_continuum,tip_factor_continuum,dr_per_um_continuum,r_step_continuum\n"
    "(a_eff extrapolated over the levels like R; the tip factor from the finest level).";

}  // namespace karvento::cli
