// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/trim_panel.hpp"

#include <algorithm>
#include <cmath>

#include "model/format.hpp"
#include "model/messages.hpp"
#include "model/quantity_text.hpp"
#include "ui/field_panel.hpp"

namespace karvento {

namespace {

// Every resistance in these texts uses six significant digits.
std::string Ohm(double r) { return OhmText(r, 6); }

// A cut cell as "(x, y)". SweepSummary uses it to name the cell whose cut would sever the film.
std::string CellText(const CutCell& c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

// Each CutError reason maps to one German sentence. The return after the switch covers a value
// outside the enumeration.
const char* CutProblem(CutError::Reason reason)
{
    switch (reason) {
    case CutError::Reason::Syntax: return "Der Schnitt ist nicht vollständig angegeben.";
    case CutError::Reason::StartsOutsideFilm:
        return "Die Startzelle liegt nicht in einem Widerstandsbereich: bitte eine Zelle aus Widerstand 1 oder 2 "
               "wählen.";
    case CutError::Reason::LeavesGrid: return "Der Schnitt verlässt das Gitter.";
    case CutError::Reason::NoCells: return "Der Schnitt hat keine Zellen: bitte eine Länge größer als 0 angeben.";
    }
    return "";
}

// Each refinement ending maps to one German sentence. RefinementSummary appends it after the
// values, or uses it alone when no level ran.
const char* EndText(RefinementEnd end)
{
    switch (end) {
    case RefinementEnd::Converged: return "Die verlangte Genauigkeit ist erreicht.";
    case RefinementEnd::MemoryBudget: return "Die nächste Stufe bräuchte mehr Speicher als erlaubt.";
    case RefinementEnd::OutOfMemory: return "Für die nächste Stufe reichte der Speicher nicht.";
    case RefinementEnd::NodeLimit: return "Die nächste Stufe hätte zu viele Knoten.";
    case RefinementEnd::LevelLimit: return "Die feinste Stufe ist erreicht.";
    case RefinementEnd::Cancelled: return "Abgebrochen.";
    case RefinementEnd::NotSolvable: return "Die Anordnung ist nicht lösbar.";
    case RefinementEnd::CornerContact: return "Der Strompfad führt über einen Eckpunkt.";
    }
    return "";
}

// The value with nine significant digits and its error with two, written by FormatGerman. For
// example, r = 1000.5 and error = 0.012 become "1000,5 ± 0,012 Ω".
std::string Estimate(const ContinuumEstimate& e)
{
    return FormatGerman("%.9g", e.r) + " ± " + FormatGerman("%.2g", e.error) + " Ω";
}

std::string ShapeEndText(const ShapeSweepResult& shape)
{
    // The level that would have come next. It is first_k when no level ran, otherwise double the
    // last k: levels 1, 2 and 4 give k = 8.
    const int next_k = shape.levels.empty() ? shape.first_k : 2 * shape.levels.back().k;
    switch (shape.end) {
    case ShapeSweepEnd::Converged: return "Jede Stufe des Schnitts hat die verlangte Genauigkeit.";
    case ShapeSweepEnd::NodeLimit:
        return "Die nächste Stufe (k = " + std::to_string(next_k) + ") hätte zu viele Knoten.";
    case ShapeSweepEnd::MemoryBudget:
        return "Die nächste Stufe (k = " + std::to_string(next_k) + ") bräuchte mehr Speicher als erlaubt.";
    case ShapeSweepEnd::OutOfMemory:
        return "Für die Stufe k = " + std::to_string(next_k) + " reichte der Speicher nicht.";
    case ShapeSweepEnd::Cancelled: return "Abgebrochen.";
    case ShapeSweepEnd::CornerContact:
        // When a corner contact ends the sweep, the contact in the path is named if the shape
        // records one; otherwise the general corner sentence is used.
        return shape.shape.contact_in_path ? ContactInPathText(*shape.shape.contact_in_path, Language::German)
                                           : std::string(EndText(RefinementEnd::CornerContact));
    // NotSolvable leaves the switch and reaches the sentence below, which adds the film's status.
    case ShapeSweepEnd::NotSolvable: break;
    }
    return std::string("Die Anordnung ist nicht lösbar: ") + FilmStatusTextGerman(shape.status) + ".";
}

}  // namespace

KerfInput KerfFromField(const std::string& text, double pitch_um)
{
    KerfInput kerf;
    // Text that is empty or holds only spaces and tabs keeps the default of one cell and no
    // problem.
    if (text.find_first_not_of(" \t") == std::string::npos) return kerf;  // one cell
    const std::optional<double> um = ParseFieldNumber(text, units::kMicrometre);
    // The negated comparison also rejects NaN, so unparsable, infinite, NaN, zero and negative
    // widths all give the same request.
    if (!um || !std::isfinite(*um) || !(*um > 0)) {
        kerf.problem = "Bitte eine Schnittbreite größer als 0 in µm eingeben, oder das Feld leer lassen (eine Zelle).";
        return kerf;
    }
    // The width in cells: 5 µm on cells of 10 µm gives 0.5.
    kerf.cells = *um / pitch_um;
    // When KerfSplit finds no split that draws the width exactly, the problem is set; cells keeps
    // the computed value, so callers must check problem first.
    if (!KerfSplit(kerf.cells))
        kerf.problem = "Eine Schnittbreite von " + FormatGerman("%g", *um) + " µm lässt sich in Zellen von " +
                       FormatGerman("%g", pitch_um) + " µm nicht genau zeichnen: sie muss eine ganze Zahl von Teilen einer in "
                       "n × n Teile geteilten Zelle sein (n bis " + std::to_string(kMaxKerfSplit) + "), zum Beispiel " +
                       FormatGerman("%g", pitch_um) + " oder " + FormatGerman("%g", pitch_um / 2) + " µm.";
    return kerf;
}

double KerfResolutionCells(double kerf_um, double pitch_um)
{
    // One cell whenever either width is missing or not positive, or when no split fits. Otherwise
    // the result is one part of the split cell: a split of 4 gives 0.25 cells.
    if (!(kerf_um > 0) || !(pitch_um > 0)) return 1.0;
    const auto split = KerfSplit(kerf_um / pitch_um);
    return split ? 1.0 / *split : 1.0;
}

std::string ShapeSweepSummary(const ShapeSweepResult& shape, double kerf_um, std::optional<double> target,
                              double pitch_um)
{
    // The heading lists the k of every level that ran, or "keine" when none did.
    std::string out = "Gezeichnete Form (Schnittbreite " +
                      (kerf_um > 0 ? FormatGerman("%g", kerf_um) + " µm" : std::string("eine Zelle")) +
                      ", jede Zelle in k × k Zellen geteilt, k = ";
    if (shape.levels.empty()) out += "keine";
    for (std::size_t l = 0; l < shape.levels.size(); ++l) out += (l ? ", " : "") + std::to_string(shape.levels[l].k);
    out += "):";
    // Without an uncut value there is nothing to compare, so only the ending follows.
    if (!shape.uncut.available()) return out + " kein Wert. " + ShapeEndText(shape);
    out += "\nUngeschnitten: R = " + Estimate(shape.uncut);
    // last ends as one past the highest index with a value, or 0 when none has one. Steps without
    // a value before that index do not lower it.
    std::size_t last = 0;
    for (std::size_t n = 0; n < shape.steps.size(); ++n)
        if (shape.steps[n].available()) last = n + 1;
    if (last > 0) out += "\nNach " + std::to_string(last) + " geschnittenen Zellen: R = " + Estimate(shape.steps[last - 1]);
    // severed_step counts from zero, so 1 is added for the German ordinal.
    if (shape.severed_step)
        out += "\nAb der " + std::to_string(*shape.severed_step + 1) + ". geschnittenen Zelle hat die Form keinen Wert: " +
               (shape.severed_at ? ContactInPathText(*shape.severed_at, Language::German)
                                 : std::string("sie ist durchgeschnitten."));
    if (target) {
        // The grid's sweep stops where the grid reaches the target: the drawn
        // shape may need more cells than were simulated.
        if (const auto n = DrawnShapeTrimLength(shape, *target)) {
            // n = 0 means the uncut shape already reaches the target; otherwise steps[n − 1] holds
            // R after n cut cells.
            const ContinuumEstimate& e = *n == 0 ? shape.uncut : shape.steps[*n - 1];
            // "knapp" is added when R minus its error lies below the target, because then the
            // overshoot is not certain.
            out += "\nZielwert der gezeichneten Form " +
                   (*n == 0 ? std::string("schon ungeschnitten") : "mit " + std::to_string(*n) + " geschnittenen Zellen") +
                   " erreicht: R = " + Estimate(e) + ", Überschreitung " + Ohm(e.r - *target) +
                   (e.r - e.error < *target ? " (knapp: innerhalb des Fehlers)" : "");
            // The step length a real cut can stop at, which InterpolateTrim uses to round the
            // interpolated length to a stopping point.
            const double resolution = KerfResolutionCells(kerf_um, pitch_um);
            // Interpolation is shown only when at least one cell is cut; with n = 0 no cut is
            // needed at all.
            if (const auto t = InterpolateTrim(shape, *target, resolution); t && *n > 0) {
                // Cells with four significant digits, singular for exactly one. The physical
                // length is added only when the cell size is known.
                const auto cells = [pitch_um](double c) {
                    std::string text = FormatGerman("%.4g", c) + (c == 1 ? " Zelle" : " Zellen");
                    if (pitch_um > 0) text += " (" + LengthText(static_cast<Extended>(c * pitch_um)) + ")";
                    return text;
                };
                out += "\nZwischen den Stufen linear interpoliert erreicht die Form den Zielwert bei einer Schnittlänge "
                       "von " + cells(t->length_cells) + "; ein Schnitt, der auf " + cells(resolution) +
                       " genau hält (die Auflösung der Schnittbreite), endet bei " + cells(t->stop_cells) +
                       ": Überschreitung " + Ohm(t->overshoot) + ".";
            }
        } else {
            // The shortfall is measured from the last value the shape has, or from the uncut one
            // when no step has a value.
            const double r = last > 0 ? shape.steps[last - 1].r : shape.uncut.r;
            out += "\nDie gezeichnete Form erreicht den Zielwert in den " + std::to_string(last) +
                   " simulierten Zellen nicht: es fehlen " + Ohm(*target - r) + ".";
        }
    }
    return out + "\n" + ShapeEndText(shape);
}

std::string ShapeSeriesName(const ShapeSweepResult& shape)
{
    // -1 lies below any error of 0 or more. It stays only when no value exists, and then the name
    // has no ± part.
    double largest = -1;
    if (shape.uncut.available()) largest = shape.uncut.error;
    for (const ContinuumEstimate& e : shape.steps)
        if (e.available()) largest = std::max(largest, e.error);
    std::string name = "R der gezeichneten Form";
    if (largest >= 0) name += " (± höchstens " + FormatGerman("%.2g", largest) + " Ω)";
    return name;
}

std::vector<std::vector<std::string>> ShapeSweepTable(const SweepResult& grid, const ShapeSweepResult& shape)
{
    std::vector<std::vector<std::string>> rows;
    // Grid steps and shape steps are matched by index. Where the shape has fewer steps, or none at
    // that index, its two columns show "–".
    for (std::size_t n = 0; n < grid.steps.size(); ++n) {
        const bool has = n < shape.steps.size() && shape.steps[n].available();
        rows.push_back({std::to_string(grid.steps[n].step), FormatGerman("%.9g", grid.steps[n].r),
                        has ? FormatGerman("%.9g", shape.steps[n].r) : std::string("–"),
                        has ? FormatGerman("%.2g", shape.steps[n].error) : std::string("–")});
    }
    return rows;
}

CutPlan PlanCut(const Film& film, const CutShape& cut)
{
    CutPlan plan;
    // CutPath reports an uncuttable cut by throwing CutError. It is turned into the German reason
    // and leaves path empty; other exceptions pass through.
    try {
        plan.path = CutPath(film, cut);
    } catch (const CutError& e) {
        plan.problem = CutProblem(e.reason);
    }
    return plan;
}

std::vector<std::pair<int, int>> CutCells(const std::vector<CutCell>& path)
{
    std::vector<std::pair<int, int>> cells;
    for (const CutCell& c : path) cells.emplace_back(c.x, c.y);
    return cells;
}

std::vector<std::pair<int, int>> CutCells(const SweepResult& sweep)
{
    std::vector<std::pair<int, int>> cells;
    for (const SweepStep& s : sweep.steps) cells.emplace_back(s.cell.x, s.cell.y);
    return cells;
}

std::string SweepSummary(const SweepResult& sweep, double pitch_um)
{
    // The length in brackets only when the cell size is known; with pitch_um = 0 it adds nothing.
    const auto length = [pitch_um](int n) {
        return pitch_um > 0 ? " (" + LengthText(n * static_cast<Extended>(pitch_um)) + ")" : std::string();
    };
    // An unsolvable uncut film gives only the status sentence, because r0 and jmax0 would be
    // meaningless.
    if (sweep.end == SweepEnd::NotSolvable)
        return std::string("Die ungeschnittene Anordnung ist nicht lösbar: ") + FilmStatusTextGerman(sweep.start_status) +
               ".";
    std::string out = "Ungeschnitten: R = " + Ohm(sweep.r0) + ", größte Stromdichte " +
                      FormatGerman("%.4g", sweep.jmax0) + " A je Zellbreite\n";
    if (!sweep.steps.empty()) {
        const SweepStep& last = sweep.steps.back();
        // The rise relative to the uncut value: r0 = 100 Ω and last.r = 101.5 Ω give "+1,500 %".
        out += "Nach " + std::to_string(last.step) + " geschnittenen Zellen" + length(last.step) + ": R = " + Ohm(last.r) + " (+" +
               FormatGerman("%.3f", 100 * (last.r / sweep.r0 - 1)) + " %), größte Stromdichte " +
               FormatGerman("%.4g", last.jmax) + " A je Zellbreite an der Schnittspitze\n";
    }
    switch (sweep.end) {
    case SweepEnd::PathDone: out += "Der Schnitt ist vollständig.\n"; break;
    case SweepEnd::TargetReached: out += "Der Zielwert ist erreicht.\n"; break;
    case SweepEnd::Severed:
        out += "Die nächste Zelle " + (sweep.severed_by ? CellText(*sweep.severed_by) + " " : std::string()) +
               "würde den Widerstand durchtrennen: keine leitende Verbindung zwischen den Elektroden.\n";
        break;
    case SweepEnd::Cancelled: out += "Abgebrochen.\n"; break;
    case SweepEnd::NotSolvable: break;
    }
    // A trim that does not reach the target has a negative overshoot, so its negation is the
    // missing resistance.
    if (sweep.trim) {
        const TrimResult& t = *sweep.trim;
        if (t.reached)
            out += "Abgleich: " + std::to_string(t.cut_length) + " Zellen" + length(t.cut_length) + ", R = " + Ohm(t.r) + ", Überschreitung " +
                   Ohm(t.overshoot) + ". Letzte Stufe " + Ohm(t.sensitivity) +
                   " je Zelle: mit einem Schnitt von einer Zelle Breite lässt sich R nur so fein einstellen.";
        else
            out += "Der Zielwert wird mit diesem Schnitt nicht erreicht: es fehlen " + Ohm(-t.overshoot) + ".";
    }
    // Each line above ends with a newline, so the last one would leave an empty line; the trim
    // sentences end without one.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string RefinementSummary(const std::vector<RefinementLevel>& levels, const ContinuumEstimate& estimate,
                              std::optional<double> grid_r, std::optional<RefinementEnd> end)
{
    // With no level there is no value, only the ending, or an empty text while none is known.
    if (levels.empty()) return end ? EndText(*end) : "";
    std::string out = "R der gezeichneten Form: " + FormatGerman("%.9g", estimate.r) + " Ω";
    // The error and the observed order are each shown only when finite.
    if (std::isfinite(estimate.error)) out += " ± " + FormatGerman("%.2g", estimate.error);
    if (std::isfinite(estimate.order)) out += " (beobachtete Ordnung " + FormatGerman("%.2f", estimate.order) + ")";
    out += "\n";
    // The reference is the exact calculation's R when given, otherwise the analysis solver's
    // coarsest level.
    const double coarse = grid_r ? *grid_r : levels.front().r;
    out += "R des Gitters: " + FormatGerman("%.9g", coarse) + " Ω" +
           (grid_r ? " (exakte Rechnung)" : " (Analyse, k = 1)") + "\n";
    // The two solvers differ by more than rounding where the exact model's
    // insulator leaks across thin gaps (or film was left out): shown.
    if (grid_r) {
        // The relative difference between the two solvers on the same grid. It is shown only above
        // 1e-6: 100.0002 Ω against 100 Ω gives +2,00e-06.
        const double apart = levels.front().r / *grid_r - 1;
        if (std::abs(apart) > 1e-6)
            out += "R des Gitters im Analyse-Löser (k = 1): " + FormatGerman("%.9g", levels.front().r) + " Ω, " +
                   FormatGerman("%+.2e", apart) + " relativ zur exakten Rechnung\n";
    }
    // The percent difference of the estimate from the reference R chosen above.
    out += "Unterschied: " + FormatGerman("%+.4f", 100 * (estimate.r / coarse - 1)) + " %";
    if (end) out += std::string("\n") + EndText(*end);
    return out;
}

}  // namespace karvento
