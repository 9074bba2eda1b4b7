#include "calculate.hpp"

#include "solver.hpp"

namespace karvento {

namespace {

bool Touching(Material c, Material d)
{
    return (c == Material::Plus && d == Material::Minus) || (c == Material::Minus && d == Material::Plus);
}

// Step 1: do a Plus and a Minus cell share an edge or a corner? Five
// directions cover every such pair; column nx and row ny hold Iso.
bool FindShortCircuit(const State& s)
{
    bool found = false;
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material c = s.quad[i][j];
            if (Touching(c, s.quad[i + 1][j]) || Touching(c, s.quad[i][j + 1]) ||
                Touching(c, s.quad[i + 1][j + 1]) || (i >= 1 && Touching(c, s.quad[i - 1][j + 1])) ||
                (j >= 1 && Touching(c, s.quad[i + 1][j - 1])))
                found = true;
        }
    }
    return found;
}

int CountCells(const State& s, Material m)
{
    int count = 0;
    for (int i = 0; i < s.nx; ++i)
        for (int j = 0; j < s.ny; ++j)
            if (s.quad[i][j] == m) ++count;
    return count;
}

void StampSide(BandMatrix& matrix, int a, int b, Extended g)
{
    matrix.at(a, a) = matrix.at(a, a) + g;
    matrix.at(b, b) = matrix.at(b, b) + g;
    matrix.at(a, b) = matrix.at(a, b) - g;
    matrix.at(b, a) = matrix.at(b, a) - g;
}

// Step 8: four resistors per cell on its sides; the electrode nodes are the
// lower-left corners of the last Plus and Minus cells in scan order.
void Assemble(State& s)
{
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            const Material m = s.quad[i][j];
            const Extended g = s.edge_conductance[material_code(m)];
            const int ll = NodeIndex(s, i, j);
            const int lr = ll + 1;
            const int ul = NodeIndex(s, i, j + 1);
            const int ur = ul + 1;
            if (m == Material::Plus) s.plus_node = ll;
            if (m == Material::Minus) s.minus_node = ll;
            StampSide(s.matrix, ll, lr, g);  // bottom
            StampSide(s.matrix, lr, ur, g);  // right
            StampSide(s.matrix, ur, ul, g);  // top
            StampSide(s.matrix, ll, ul, g);  // left
        }
    }
}

void Call(const std::function<void()>& hook)
{
    if (hook) hook();
}

// Calls solve_finished when the solve ends, however it ends.
struct SolveFinished {
    const CalculationHooks& hooks;
    ~SolveFinished() { Call(hooks.solve_finished); }
};

}  // namespace

CalcOutcome Calculate(State& s, const CalculationHooks& hooks)
{
    s.short_circuit = FindShortCircuit(s);
    if (s.short_circuit) return CalcOutcome::ShortCircuit;
    Call(hooks.checked);

    s.plus_count = 0;
    s.plus_node = -1;
    s.minus_count = 0;
    s.minus_node = -1;
    s.plus_count = CountCells(s, Material::Plus);
    if (s.plus_count == 0) return CalcOutcome::MissingPlus;
    s.minus_count = CountCells(s, Material::Minus);
    if (s.minus_count == 0) return CalcOutcome::MissingMinus;

    s.potential.fill(0.0L);
    s.source.fill(0.0L);
    s.matrix.Reset(s.node_count + 1, s.nx + 1);
    Assemble(s);
    s.source[s.plus_node] = 1.0L;
    s.source[s.minus_node] = -1.0L;

    SolveResult solved;
    {
        Call(hooks.solve_starting);
        const SolveFinished finished{hooks};
        solved = GaussSolve(s.matrix, s.potential, s.source, s.node_count, s.minus_node);
    }
    if (solved != SolveResult::Ok) return CalcOutcome::Singular;

    s.result_valid = true;
    s.r_total = s.potential[s.plus_node];
    return CalcOutcome::Success;
}

const char* OutcomeMessage(CalcOutcome outcome)
{
    switch (outcome) {
    case CalcOutcome::Success:
        return "";
    case CalcOutcome::ShortCircuit:
        return "Die beiden (ideal leitenden) Elektroden berühren sich und bilden einen Kurzschluss.\r\r"
               "Deshalb ist für diese Anordnung keine sinnvolle Berechnung möglich.";
    case CalcOutcome::MissingPlus:
        return "In Ihrer Anordnung fehlt aktuell die positive Elektrode.\r\rDeshalb ist hier keine Berechnung möglich.";
    case CalcOutcome::MissingMinus:
        return "In Ihrer Anordnung fehlt aktuell die negative Elektrode.\r\rDeshalb ist hier keine Berechnung möglich.";
    case CalcOutcome::Singular:
        return "Das Gleichungssystem der Knotenpotentiale ist singulär und hat keine eindeutige Lösung.\r\r"
               "Für diese Anordnung ist deshalb kein Ergebnis möglich.";
    }
    return "";
}

}  // namespace karvento
