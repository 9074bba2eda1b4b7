// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/trim_outputs.hpp"

#include <cmath>
#include <limits>

#include "analysis/trim_quality.hpp"

#include "model/format.hpp"

namespace karvento::cli {

namespace {

// Report numbers have six significant digits; the sweep CSV uses %.17g for R, dR and jmax so that
// they read back exactly.
std::string Number(double v) { return FormatC("%.6g", v); }
std::string Ohm(double v) { return Number(v) + " ohm"; }
// Chooses the singular only for exactly one: 1 gives "1 cell", 0 gives "0 cells".
std::string Cells(std::size_t n) { return std::to_string(n) + (n == 1 ? " cell" : " cells"); }

// With no step cut, the final R is the uncut film's R0.
double FinalR(const SweepResult& sweep) { return sweep.steps.empty() ? sweep.r0 : sweep.steps.back().r; }

// How the sweep ended, with R and the hot spot at that point.
std::string EndLine(const SweepResult& sweep)
{
    const std::size_t cut = sweep.steps.size();
    // Takes the hot spot from the last step, or from the uncut film when nothing was cut. A
    // non-finite value is left out of the line.
    const double jmax = sweep.steps.empty() ? sweep.jmax0 : sweep.steps.back().jmax;
    const std::string state = "R = " + Ohm(FinalR(sweep)) +
                              (std::isfinite(jmax) ? ", largest current density " + Number(jmax) + " A per cell width at 1 A"
                                                   : std::string());
    // NotSolvable breaks out of the switch, so it falls through to the film status text below.
    switch (sweep.end) {
    case SweepEnd::PathDone: return "End: the path is done after " + Cells(cut) + ", " + state + "\n";
    case SweepEnd::TargetReached:
        // A target reached with no steps means the uncut film's R is already at or above the
        // target.
        if (cut == 0) return "End: the uncut film already reaches the target, no cell is cut\n";
        return "End: the target is reached after " + Cells(cut) + ", " + state + "\n";
    case SweepEnd::Severed:
        // The Severed end relies on severed_by being set, since it is dereferenced here; the cell
        // named is the one that was not cut.
        return "End: cutting cell " + CellName(*sweep.severed_by) +
               " would leave no conducting path between the electrodes; the sweep stops before it, after " +
               Cells(cut) + ", " + state + "\n";
    case SweepEnd::Cancelled: return "End: cancelled after " + Cells(cut) + ", " + state + "\n";
    case SweepEnd::NotSolvable: break;
    }
    return "End: " + std::string(FilmStatusText(sweep.start_status)) + "\n";
}

// Builds the target lines. overshoot is R minus the target, so it is negative when the target is
// missed.
std::string TrimLines(const TrimResult& trim, double target)
{
    std::string text = "Target " + Ohm(target);
    // The overshoot in per cent of the target, where that is a number
    // (a target of 1e-320 ohm makes it none).
    const double percent = 100.0 * trim.overshoot / target;
    // When the target is missed, the negated overshoot is the shortfall: a target of 100 ohm and a
    // final R of 97 ohm give "3 ohm short".
    if (trim.reached)
        text += ": reached with a cut of " + Cells(static_cast<std::size_t>(trim.cut_length)) + ", final R " +
                Ohm(trim.r) + ", overshoot " + Ohm(trim.overshoot) +
                (std::isfinite(percent) ? " (" + FormatC("%.3g", percent) + " %)" : std::string());
    else
        text += ": not reached, after " + Cells(static_cast<std::size_t>(trim.cut_length)) + " R is " + Ohm(trim.r) +
                ", " + Ohm(-trim.overshoot) + " short";
    // With nothing cut there is no step, so neither the sensitivity nor the coarse-step note is
    // given.
    if (trim.cut_length == 0) return text + "\n";
    text += ", final sensitivity " + Number(trim.sensitivity) + " ohm per cell\n";
    text += "Note: with a kerf one cell wide the last step is coarse: R can be set only to within one step, here " +
            Ohm(trim.sensitivity) + "\n";
    return text;
}

}  // namespace

// Writes a header with the cut and its path length, then the uncut R and how the sweep ended, then
// the target lines. The target lines need both a target from the command line and a trim result
// from the sweep.
std::string SweepReport(const TrimRequest& request, std::size_t path_cells, const SweepResult& sweep)
{
    std::string text = "Trim sweep of the cut " + FormatCut(request.cut) + ", " + Cells(path_cells) +
                       " on its path (analysis solver: ideal electrodes, open insulator)\n";
    text += "Start: R = " + Ohm(sweep.r0) + " uncut\n";
    text += EndLine(sweep);
    if (request.target && sweep.trim) text += TrimLines(*sweep.trim, *request.target);
    return text;
}

// Turns one step's per-cell figures into part units: a_eff is multiplied by the cell's area in mm²
// and dR by 1/cell size in µm. Without a cell size both become NaN, which the CSV writes as empty.
// For example, with 25 µm cells an a_eff of 400 cells gives 400 × 0.000625 = 0.25 mm².
StepQuality TrimQualityOf(const SweepResult& sweep, const ShapeSweepResult* shape, const TrimRequest& request,
                          std::size_t n)
{
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    const SweepStep& s = sweep.steps[n];
    const double mm2 = request.cell_um ? (*request.cell_um / 1000.0) * (*request.cell_um / 1000.0) : kNone;
    const double per_um = request.cell_um ? 1.0 / *request.cell_um : kNone;
    // A laser step in cells; one cell by default.
    const double step_cells = request.laser_step_um && request.cell_um ? *request.laser_step_um / *request.cell_um : 1.0;
    // The positional order must follow StepQuality's fields. The six drawn-shape fields start as
    // NaN, which stays NaN, and so an empty CSV cell, when the drawn shape has no value at this
    // step.
    StepQuality q{s.a_eff * mm2, s.noise_db, s.tip_factor, s.depth, s.trim_fraction, s.dr * per_um, s.dr * step_cells,
                  kNone,         kNone,      kNone,        kNone,   kNone,           kNone};
    // The drawn shape's sweep may have fewer steps than the grid sweep, so the index is checked
    // before it is used.
    if (shape && n < shape->steps.size() && shape->steps[n].available()) {
        const ContinuumEstimate& a = shape->a_eff[n];
        // The rise is taken over the drawn shape's own previous step, or over its uncut R for the
        // first cut cell.
        const double before = n == 0 ? shape->uncut.r : shape->steps[n - 1].r;
        const double dr = shape->steps[n].r - before;
        // The a_eff estimate has its own availability, separate from R's.
        if (a.available()) {
            q.a_eff_continuum_mm2 = a.r * mm2;
            q.a_eff_error_mm2 = a.error * mm2;
            // The noise rise compares against the uncut a_eff, so it also needs that value.
            if (shape->a_eff_uncut.available()) q.noise_db_continuum = NoiseRiseDb(shape->a_eff_uncut.r, a.r);
        }
        q.tip_factor_continuum = shape->tip_factor[n];
        q.dr_per_um_continuum = dr * per_um;
        q.r_step_continuum = dr * step_cells;
    }
    return q;
}

// The header and each row must list the same columns in the same order. The drawn-shape columns
// appear only with `shape`, and the quality columns only with `quality_columns`.
std::string SweepCsv(const SweepResult& sweep, const ShapeSweepResult* shape, const TrimRequest& request,
                     bool quality_columns)
{
    // Non-finite quality values, such as the NaN from TrimQualityOf, become empty cells.
    const auto value = [](double v) { return std::isfinite(v) ? FormatC("%.10g", v) : std::string(); };
    std::string csv = shape ? "step,x,y,r,dr,jmax,r_continuum,r_error" : "step,x,y,r,dr,jmax";
    if (quality_columns) csv += ",a_eff,noise_db,tip_factor,depth,trim_fraction,dr_per_um,r_step";
    if (shape && quality_columns) csv += ",a_eff_continuum,a_eff_error,noise_db_continuum,tip_factor_continuum,dr_per_um_continuum,r_step_continuum";
    csv += '\n';
    for (std::size_t n = 0; n < sweep.steps.size(); ++n) {
        const SweepStep& s = sweep.steps[n];
        csv += std::to_string(s.step) + ',' + std::to_string(s.cell.x) + ',' + std::to_string(s.cell.y) + ',' +
               FormatC("%.17g", s.r) + ',' + FormatC("%.17g", s.dr) + ',' + FormatC("%.17g", s.jmax);
        if (shape) {
            // A step without a drawn-shape value still writes two empty fields, so every row keeps
            // the header's column count.
            const bool known = n < shape->steps.size() && shape->steps[n].available();
            csv += known ? ',' + FormatC("%.17g", shape->steps[n].r) + ',' + FormatC("%.3g", shape->steps[n].error)
                         : std::string(",,");
        }
        if (quality_columns) {
            const StepQuality q = TrimQualityOf(sweep, shape, request, n);
            for (double v : {q.a_eff_mm2, q.noise_db, q.tip_factor, q.depth, q.trim_fraction, q.dr_per_um, q.r_step})
                csv += ',' + value(v);
            // Written only with `shape`, matching the header's extra quality columns.
            if (shape)
                for (double v : {q.a_eff_continuum_mm2, q.a_eff_error_mm2, q.noise_db_continuum, q.tip_factor_continuum,
                                 q.dr_per_um_continuum, q.r_step_continuum})
                    csv += ',' + value(v);
        }
        csv += '\n';
    }
    return csv;
}

namespace {

// An estimate is shown as its value and its error, for example "12.3457 +- 0.0012".
std::string Estimate(const ContinuumEstimate& e) { return Number(e.r) + " +- " + FormatC("%.2g", e.error); }

std::string ShapeEndLine(const ShapeSweepResult& shape)
{
    // The levels double, so the next k is twice the last one, for example 8 after k = 4; with no
    // level yet it is the first k.
    const int next_k = shape.levels.empty() ? shape.first_k : 2 * shape.levels.back().k;
    switch (shape.end) {
    case ShapeSweepEnd::Converged: return "every step's estimated error is within the tolerance";
    case ShapeSweepEnd::NodeLimit:
        return "the next level (k = " + std::to_string(next_k) + ") would have more than " +
               std::to_string(ShapeSweepOptions{}.max_nodes) + " unknowns, the most a sweep solves at every step";
    case ShapeSweepEnd::MemoryBudget:
        return "the next level (k = " + std::to_string(next_k) + ") would need more than the memory budget of 2 GiB";
    case ShapeSweepEnd::OutOfMemory: return "level k = " + std::to_string(next_k) + " ran out of memory";
    case ShapeSweepEnd::Cancelled: return "cancelled";
    case ShapeSweepEnd::CornerContact: return ContactInPathText(*shape.shape.contact_in_path, Language::English);
    case ShapeSweepEnd::NotSolvable: break;
    }
    return FilmStatusText(shape.status);
}

}  // namespace

std::string ShapeSweepReport(const TrimRequest& request, const ShapeSweepResult& shape)
{
    std::string kerf = request.kerf_um ? Number(*request.kerf_um) + " um" : std::string("one cell");
    std::string text = "Drawn shape (kerf " + kerf + ", every cell split into k x k cells, k = ";
    if (shape.levels.empty()) text += "none";
    for (std::size_t l = 0; l < shape.levels.size(); ++l) text += (l ? ", " : "") + std::to_string(shape.levels[l].k);
    text += "): ";
    // Without an uncut value there is nothing to compare, so the report is this single line with
    // the reason.
    if (!shape.uncut.available()) return text + "no value: " + ShapeEndLine(shape) + "\n";
    text += "R uncut = " + Estimate(shape.uncut) + " ohm";
    // The last step with a value.
    std::size_t last = 0;
    // `last` counts up to the last step with a value, even past gaps: if steps 0 to 4 have values
    // and step 5 has none, last is 5.
    for (std::size_t n = 0; n < shape.steps.size(); ++n)
        if (shape.steps[n].available()) last = n + 1;
    if (last > 0) text += ", after " + Cells(last) + " R = " + Estimate(shape.steps[last - 1]) + " ohm";
    text += "\n";
    // severed_step counts from 0, so 1 is added to give the cut cell's number from 1.
    if (shape.severed_step)
        text += "Drawn shape: from cut cell " + std::to_string(*shape.severed_step + 1) + " on it has no value: " +
                (shape.severed_at ? ContactInPathText(*shape.severed_at, Language::English)
                                  : std::string("it is cut through")) +
                "\n";
    if (request.target) {
        // nullopt means the target is not reached, 0 that it is reached uncut, and n that it is
        // reached after n cut cells.
        const std::optional<std::size_t> reached = DrawnShapeTrimLength(shape, *request.target);
        text += "Drawn shape: the target " + Ohm(*request.target) +
                (!reached        ? " is not reached within the " + Cells(shape.steps.size()) + " of the sweep"
                 : *reached == 0 ? " is reached uncut, R = " + Estimate(shape.uncut) + " ohm"
                                 : " is reached with a cut of " + Cells(*reached) + ", R = " +
                                       Estimate(shape.steps[*reached - 1]) + " ohm") +
                "\n";
    }
    // Only a converged sweep claims that every step is within the tolerance; every other end gives
    // its reason.
    if (shape.end == ShapeSweepEnd::Converged) return text + "Drawn shape: converged, " + ShapeEndLine(shape) + "\n";
    return text + "Drawn shape: refinement stopped: " + ShapeEndLine(shape) +
           "; not every step's estimate is within the tolerance\n";
}

// Takes the file by value, so the caller's arrangement is not changed.
std::string TrimmedFile(ArrangementFile file, const SweepResult& sweep)
{
    // Cut cells count rows from the bottom, while cells are stored top row first, so row y is
    // stored at rows - 1 - y. With 62 rows, y = 0 is stored row 61, at index 61 × columns + x.
    for (const SweepStep& s : sweep.steps)
        file.cells[static_cast<std::size_t>(file.rows - 1 - s.cell.y) * static_cast<std::size_t>(file.columns) +
                   static_cast<std::size_t>(s.cell.x)] = Material::Iso;
    return FormatArrangementFile(file);
}

}  // namespace karvento::cli
