// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/trim_panel.hpp"

#include <cmath>

#include "model/format.hpp"
#include "model/quantity_text.hpp"

namespace karvento {

namespace {

std::string Ohm(double r) { return FormatC("%.6g", r) + " Ohm"; }

std::string CellText(const CutCell& c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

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

const char* EndText(RefinementEnd end)
{
    switch (end) {
    case RefinementEnd::Converged: return "Die verlangte Genauigkeit ist erreicht.";
    case RefinementEnd::MemoryBudget: return "Die nächste Stufe bräuchte mehr Speicher als erlaubt.";
    case RefinementEnd::OutOfMemory: return "Für die nächste Stufe reichte der Speicher nicht.";
    case RefinementEnd::LevelLimit: return "Die feinste Stufe ist erreicht.";
    case RefinementEnd::Cancelled: return "Abgebrochen.";
    case RefinementEnd::NotSolvable: return "Die Anordnung ist nicht lösbar.";
    }
    return "";
}

}  // namespace

CutPlan PlanCut(const Film& film, const CutShape& cut)
{
    CutPlan plan;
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
    const auto length = [pitch_um](int n) {
        return pitch_um > 0 ? " (" + LengthText(n * static_cast<Extended>(pitch_um)) + ")" : std::string();
    };
    if (sweep.end == SweepEnd::NotSolvable)
        return std::string("Die ungeschnittene Anordnung ist nicht lösbar: ") + FilmStatusTextGerman(sweep.start_status) +
               ".";
    std::string out = "Ungeschnitten: R = " + Ohm(sweep.r0) + ", größte Stromdichte " +
                      FormatC("%.4g", sweep.jmax0) + " A je Zellbreite\n";
    if (!sweep.steps.empty()) {
        const SweepStep& last = sweep.steps.back();
        out += "Nach " + std::to_string(last.step) + " geschnittenen Zellen" + length(last.step) + ": R = " + Ohm(last.r) + " (+" +
               FormatC("%.3f", 100 * (last.r / sweep.r0 - 1)) + " %), größte Stromdichte " +
               FormatC("%.4g", last.jmax) + " A je Zellbreite an der Schnittspitze\n";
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
    if (sweep.trim) {
        const TrimResult& t = *sweep.trim;
        if (t.reached)
            out += "Abgleich: " + std::to_string(t.cut_length) + " Zellen" + length(t.cut_length) + ", R = " + Ohm(t.r) + ", Überschreitung " +
                   Ohm(t.overshoot) + ". Letzte Stufe " + Ohm(t.sensitivity) +
                   " je Zelle: mit einem Schnitt von einer Zelle Breite lässt sich R nur so fein einstellen.";
        else
            out += "Der Zielwert wird mit diesem Schnitt nicht erreicht: es fehlen " + Ohm(-t.overshoot) + ".";
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string RefinementSummary(const std::vector<RefinementLevel>& levels, const ContinuumEstimate& estimate,
                              std::optional<double> grid_r, std::optional<RefinementEnd> end)
{
    if (levels.empty()) return end ? EndText(*end) : "";
    std::string out = "R der gezeichneten Form: " + FormatC("%.9g", estimate.r) + " Ohm";
    if (std::isfinite(estimate.error)) out += " ± " + FormatC("%.2g", estimate.error);
    if (std::isfinite(estimate.order)) out += " (beobachtete Ordnung " + FormatC("%.2f", estimate.order) + ")";
    out += "\n";
    const double coarse = grid_r ? *grid_r : levels.front().r;
    out += "R des Gitters: " + FormatC("%.9g", coarse) + " Ohm" +
           (grid_r ? " (exakte Rechnung)" : " (Analyse, k = 1)") + "\n";
    out += "Unterschied: " + FormatC("%+.4f", 100 * (estimate.r / coarse - 1)) + " %";
    if (end) out += std::string("\n") + EndText(*end);
    return out;
}

}  // namespace karvento
