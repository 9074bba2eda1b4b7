// SPDX-License-Identifier: GPL-3.0-or-later
#include "calculate.hpp"

#include <cmath>

#include "solver.hpp"

namespace karvento {

namespace {

// The cells of the visible grid of a Quad.
struct QuadCells {
    const Quad& quad;
    // Cell (i, j) is quad[i][j], so the cell checks declared in calculate.hpp can run on a Quad as
    // on any other grid.
    Material operator()(int i, int j) const { return quad[i][j]; }
};

// Adds conductance g between nodes a and b: plus g on both diagonal entries, minus g on both
// off-diagonal ones. A side shared by two cells is stamped once from each cell, so it carries two
// resistors in parallel. at() throws for entries outside the band.
void StampSide(BandMatrix& matrix, int a, int b, Extended g)
{
    matrix.at(a, a) = matrix.at(a, a) + g;
    matrix.at(b, b) = matrix.at(b, b) + g;
    matrix.at(a, b) = matrix.at(a, b) - g;
    matrix.at(b, a) = matrix.at(b, a) - g;
}

// Step 8: four resistors per cell on its sides; the electrode nodes are the
// lower-left corners of the last Plus and Minus cells in scan order.
void Assemble(const Arrangement& a, const GridGeometry& grid, Solution& solution, BandMatrix& matrix)
{
    for (int i = 0; i < grid.nx; ++i) {
        for (int j = 0; j < grid.ny; ++j) {
            const Material m = a.quad[i][j];
            const Extended g = a.edge_conductance[material_code(m)];
            const int ll = NodeIndex(grid, i, j);
            const int lr = ll + 1;
            const int ul = NodeIndex(grid, i, j + 1);
            const int ur = ul + 1;
            // Overwritten for each electrode cell, so the node kept is that of the last one
            // scanned. Electrode cells get resistors of their own edge conductance like every
            // other cell.
            if (m == Material::Plus) solution.plus_node = ll;
            if (m == Material::Minus) solution.minus_node = ll;
            StampSide(matrix, ll, lr, g);  // bottom
            StampSide(matrix, lr, ur, g);  // right
            StampSide(matrix, ur, ul, g);  // top
            StampSide(matrix, ll, ul, g);  // left
        }
    }
}

void Call(const std::function<void()>& hook)
{
    // An empty std::function would throw if called; hooks left unset are skipped.
    if (hook) hook();
}

// Calls solve_finished when the solve ends, however it ends.
struct SolveFinished {
    const CalculationHooks& hooks;
    // Runs from the destructor, so the hook also fires when GaussSolve throws.
    ~SolveFinished() { Call(hooks.solve_finished); }
};

}  // namespace

// Sized once for the largest node count, so later Reset calls on smaller grids reuse the same
// mapping.
CalcWorkspace::CalcWorkspace() : matrix(kNodeCapacity) {}

CalcOutcome Calculate(const Arrangement& a, const GridGeometry& grid, Solution& s, CalcWorkspace& work,
                      const CalculationHooks& hooks)
{
    const QuadCells cells{a.quad};
    const int nx = grid.nx, ny = grid.ny;
    // Cleared first, so a run refused for any reason other than a terminal refusal names no
    // terminals.
    s.refused_terminals[0] = s.refused_terminals[1] = Material::Iso;
    // Step 1: do a Plus and a Minus cell share an edge or a corner?
    s.short_circuit = HasShortCircuit(nx, ny, cells);
    if (s.short_circuit) return CalcOutcome::ShortCircuit;
    Call(hooks.checked);

    // The nodes are reset before any refusal can return, so a refused run leaves plus_node and
    // minus_node at −1.
    s.plus_count = 0;
    s.plus_node = -1;
    s.minus_count = 0;
    s.minus_node = -1;
    s.plus_count = CountCells(nx, ny, cells, Material::Plus);
    if (s.plus_count == 0) return CalcOutcome::MissingPlus;
    s.minus_count = CountCells(nx, ny, cells, Material::Minus);
    if (s.minus_count == 0) return CalcOutcome::MissingMinus;
    if (const CellRefusal refused = ElectrodeRefusal(nx, ny, cells); refused.outcome != CalcOutcome::Success) {
        s.refused_terminals[0] = refused.terminals[0];
        s.refused_terminals[1] = refused.terminals[1];
        return refused.outcome;
    }

    s.potential.fill(0.0L);
    work.source.fill(0.0L);
    // The band nx + 1 matches the neighbour numbering given in band_matrix.hpp; Reset clears only
    // what earlier runs wrote.
    work.matrix.Reset(grid.node_count + 1, grid.nx + 1);
    Assemble(a, grid, s, work.matrix);
    // A unit current enters at the Plus node and leaves at the Minus node.
    work.source[s.plus_node] = 1.0L;
    work.source[s.minus_node] = -1.0L;

    SolveResult solved;
    {
        Call(hooks.solve_starting);
        // Scoped to the inner block, so solve_finished fires right after the solve, before its
        // result is judged.
        const SolveFinished finished{hooks};
        solved = GaussSolve(work.matrix, s.potential, work.source, grid.node_count, s.minus_node);
    }
    if (solved != SolveResult::Ok) return CalcOutcome::Singular;
    // A value that cannot be a resistance is never reported as one.
    const Extended r = s.potential[s.plus_node];
    // !(r > 0) also turns away NaN, and isfinite turns away infinities.
    if (!std::isfinite(r) || !(r > 0.0L)) return CalcOutcome::Singular;

    s.result_valid = true;
    s.r_total = r;
    return CalcOutcome::Success;
}

std::string OutcomeMessage(const CellRefusal& refusal, Language language)
{
    // Only TerminalRegions and TerminalsTouch put these characters into their messages.
    const std::string first(1, CellCharacter(refusal.terminals[0]));
    const std::string second(1, CellCharacter(refusal.terminals[1]));
    switch (refusal.outcome) {
    case CalcOutcome::Success: return "";
    case CalcOutcome::ShortCircuit: return PlainText(MessageId::ShortCircuit, language);
    case CalcOutcome::MissingPlus: return PlainText(MessageId::MissingPlus, language);
    case CalcOutcome::MissingMinus: return PlainText(MessageId::MissingMinus, language);
    case CalcOutcome::PlusRegions: return PlainText(MessageId::PlusRegions, language);
    case CalcOutcome::MinusRegions: return PlainText(MessageId::MinusRegions, language);
    case CalcOutcome::TerminalRegions: return Text(MessageId::TerminalRegions, language, {first});
    case CalcOutcome::TerminalsTouch: return Text(MessageId::TerminalsTouch, language, {first, second});
    case CalcOutcome::NoResistance: return PlainText(MessageId::NoResistance, language);
    case CalcOutcome::NoConduction: return PlainText(MessageId::NoConduction, language);
    case CalcOutcome::Singular: return PlainText(MessageId::Singular, language);
    }
    // Reached only for a value that none of the listed enumerators matches.
    return "";
}

std::string OutcomeMessage(CalcOutcome outcome, const Solution& s, Language language)
{
    // Rebuilds the refusal from the terminals that Calculate stored in the solution.
    return OutcomeMessage(CellRefusal{outcome, {s.refused_terminals[0], s.refused_terminals[1]}}, language);
}

}  // namespace karvento
