// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/trim_outputs.hpp"

#include <cmath>

#include "model/format.hpp"

namespace karvento::cli {

namespace {

std::string Number(double v) { return FormatC("%.6g", v); }
std::string Ohm(double v) { return Number(v) + " ohm"; }
std::string Cells(std::size_t n) { return std::to_string(n) + (n == 1 ? " cell" : " cells"); }
std::string CellName(CutCell c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

double FinalR(const SweepResult& sweep) { return sweep.steps.empty() ? sweep.r0 : sweep.steps.back().r; }

// How the sweep ended, with R and the hot spot at that point.
std::string EndLine(const SweepResult& sweep)
{
    const std::size_t cut = sweep.steps.size();
    const double jmax = sweep.steps.empty() ? sweep.jmax0 : sweep.steps.back().jmax;
    const std::string state = "R = " + Ohm(FinalR(sweep)) + ", largest current density " + Number(jmax) +
                              " A per cell width at 1 A";
    switch (sweep.end) {
    case SweepEnd::PathDone: return "End: the path is done after " + Cells(cut) + ", " + state + "\n";
    case SweepEnd::TargetReached:
        if (cut == 0) return "End: the uncut film already reaches the target, no cell is cut\n";
        return "End: the target is reached after " + Cells(cut) + ", " + state + "\n";
    case SweepEnd::Severed:
        return "End: cutting cell " + CellName(*sweep.severed_by) +
               " would leave no conducting path between the electrodes; the sweep stops before it, after " +
               Cells(cut) + ", " + state + "\n";
    case SweepEnd::Cancelled: return "End: cancelled after " + Cells(cut) + ", " + state + "\n";
    case SweepEnd::NotSolvable: break;
    }
    return "End: " + std::string(FilmStatusText(sweep.start_status)) + "\n";
}

std::string TrimLines(const TrimResult& trim, double target)
{
    std::string text = "Target " + Ohm(target);
    if (trim.reached)
        text += ": reached with a cut of " + Cells(static_cast<std::size_t>(trim.cut_length)) + ", final R " +
                Ohm(trim.r) + ", overshoot " + Ohm(trim.overshoot) + " (" + FormatC("%.3g", 100.0 * trim.overshoot / target) +
                " %)";
    else
        text += ": not reached, after " + Cells(static_cast<std::size_t>(trim.cut_length)) + " R is " + Ohm(trim.r) +
                ", " + Ohm(-trim.overshoot) + " short";
    if (trim.cut_length == 0) return text + "\n";
    text += ", final sensitivity " + Number(trim.sensitivity) + " ohm per cell\n";
    text += "Note: with a kerf one cell wide the last step is coarse: R can be set only to within one step, here " +
            Ohm(trim.sensitivity) + "\n";
    return text;
}

}  // namespace

std::string SweepReport(const TrimRequest& request, std::size_t path_cells, const SweepResult& sweep)
{
    std::string text = "Trim sweep of the cut " + FormatCut(request.cut) + ", " + Cells(path_cells) +
                       " on its path (analysis solver: ideal electrodes, open insulator)\n";
    text += "Start: R = " + Ohm(sweep.r0) + " uncut\n";
    text += EndLine(sweep);
    if (request.target && sweep.trim) text += TrimLines(*sweep.trim, *request.target);
    return text;
}

std::string SweepCsv(const SweepResult& sweep)
{
    std::string csv = "step,x,y,r,dr,jmax\n";
    for (const SweepStep& s : sweep.steps)
        csv += std::to_string(s.step) + ',' + std::to_string(s.cell.x) + ',' + std::to_string(s.cell.y) + ',' +
               FormatC("%.17g", s.r) + ',' + FormatC("%.17g", s.dr) + ',' + FormatC("%.17g", s.jmax) + '\n';
    return csv;
}

std::string TrimmedFile(ArrangementFile file, const SweepResult& sweep)
{
    for (const SweepStep& s : sweep.steps)
        file.cells[static_cast<std::size_t>(file.rows - 1 - s.cell.y) * static_cast<std::size_t>(file.columns) +
                   static_cast<std::size_t>(s.cell.x)] = Material::Iso;
    return FormatArrangementFile(file);
}

}  // namespace karvento::cli
