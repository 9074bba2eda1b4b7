// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation run: checks the arrangement, assembles the nodal
// equations of the cell network, solves them and stores the resistance.
#pragma once

#include <functional>
#include <string>

#include "model/arrangement.hpp"
#include "model/band_matrix.hpp"
#include "model/electrode_checks.hpp"
#include "model/grid_geometry.hpp"
#include "model/messages.hpp"
#include "model/solution.hpp"

namespace karvento {

enum class CalcOutcome {
    Success,
    ShortCircuit,   // the electrodes touch at an edge or a corner
    MissingPlus,    // no Plus cell in the grid
    MissingMinus,   // no Minus cell in the grid
    PlusRegions,    // the Plus cells form more than one region
    MinusRegions,   // the Minus cells form more than one region
    TerminalRegions, // the cells of a lettered terminal form more than one region
    TerminalsTouch, // two different conductors (not both electrodes) share an edge or a corner
    NoResistance,   // no cell of Wid1 or Wid2
    NoConduction,   // the electrodes are joined only through insulator
    Singular,       // the solver found no usable pivot, or no positive finite resistance
};

// Points at which the desktop program redraws and shows its progress window.
struct CalculationHooks {
    std::function<void()> checked;          // the electrodes do not touch; before the electrode search
    std::function<void()> solve_starting;   // equations assembled, solve about to start
    std::function<void()> solve_finished;   // after the solve, also when it failed
};

// The working storage of the solver: the nodal matrix in band form and the
// source vector. Kept between runs by whoever calculates often.
struct CalcWorkspace {
    CalcWorkspace();
    BandMatrix matrix;
    NodeVector source{};
};

// Runs on the cells of `arrangement` over the grid grid.nx × grid.ny, with
// the arrangement's edge conductances. A lettered terminal takes part as the
// conductor it is: its cells are resistors of its edge conductance (that of
// the electrodes), and no current is fed into it. On Success the solution holds the
// potentials, plus_node, minus_node and r_total, and result_valid is true.
// A refusal changes what the run had reached only (result_valid is not
// touched: the caller clears it before the run). After the electrode
// counts, each electrode and each lettered terminal must be one region, no
// two conductors may touch, and a resistance material must exist and join
// the electrodes; otherwise the run is refused before anything is assembled
// (plus_node and minus_node −1; refused_terminals names the terminals of
// TerminalRegions and TerminalsTouch).
CalcOutcome Calculate(const Arrangement& arrangement, const GridGeometry& grid, Solution& solution,
                      CalcWorkspace& workspace, const CalculationHooks& hooks = {});

// A refusal that the cells alone decide, with the terminals it names (the
// split terminal, or the two that touch).
struct CellRefusal {
    CalcOutcome outcome = CalcOutcome::Success;
    Material terminals[2] = {Material::Iso, Material::Iso};
};

// After the electrode counts: each electrode and each lettered terminal must
// be one region, no two conductors may touch, and a resistance material must
// exist and join the electrodes. The first of these refusals, or Success.
// `at(i, j)` is cell (i, j) of an nx × ny grid.
template <typename CellAt>
CellRefusal ElectrodeRefusal(int nx, int ny, const CellAt& at)
{
    if (CountRegions(nx, ny, at, Material::Plus) > 1) return {CalcOutcome::PlusRegions};
    if (CountRegions(nx, ny, at, Material::Minus) > 1) return {CalcOutcome::MinusRegions};
    if (const auto split = SplitLetter(nx, ny, at)) return {CalcOutcome::TerminalRegions, {*split, Material::Iso}};
    if (const auto touching = TouchingConductors(nx, ny, at))
        return {CalcOutcome::TerminalsTouch, {touching->first, touching->second}};
    if (!HasResistanceMaterial(nx, ny, at)) return {CalcOutcome::NoResistance};
    if (!ElectrodesConnected(nx, ny, at)) return {CalcOutcome::NoConduction};
    return {};
}

// Every refusal of the calculation run that the cells alone decide, in its
// order, on a grid of any size: what Calculate would refuse before
// assembling (or Success). `at(i, j)` is cell (i, j) of an nx × ny grid.
template <typename CellAt>
CellRefusal RefusalOfCells(int nx, int ny, const CellAt& at)
{
    if (HasShortCircuit(nx, ny, at)) return {CalcOutcome::ShortCircuit};
    if (CountCells(nx, ny, at, Material::Plus) == 0) return {CalcOutcome::MissingPlus};
    if (CountCells(nx, ny, at, Material::Minus) == 0) return {CalcOutcome::MissingMinus};
    return ElectrodeRefusal(nx, ny, at);
}

// The message for a refused run ("\r" marks a line break); empty for
// Success. `solution` is that of the run (it names the terminals).
std::string OutcomeMessage(CalcOutcome outcome, const Solution& solution, Language language = Language::German);
std::string OutcomeMessage(const CellRefusal& refusal, Language language = Language::German);

}  // namespace karvento
