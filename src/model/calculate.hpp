// The calculation run: checks the arrangement, assembles the nodal
// equations of the cell network, solves them and stores the resistance.
#pragma once

#include <functional>

#include "model/state.hpp"

namespace karvento {

enum class CalcOutcome {
    Success,
    ShortCircuit,   // the electrodes touch at an edge or a corner
    MissingPlus,    // no Plus cell in the grid
    MissingMinus,   // no Minus cell in the grid
    PlusRegions,    // the Plus cells form more than one region
    MinusRegions,   // the Minus cells form more than one region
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

// Runs on the arrangement in s.quad over the grid s.nx × s.ny (which must be
// laid out). On Success: potential, plus_node, minus_node and r_total are set
// and result_valid is true. A refusal changes what the run had reached only.
// After the electrode counts, each electrode must be one region, a
// resistance material must exist and join the electrodes; otherwise the run
// is refused before anything is assembled (plus_node and minus_node −1).
CalcOutcome Calculate(State& s, const CalculationHooks& hooks = {});

// The German message for a refused run ("\r" marks a line break); empty for Success.
const char* OutcomeMessage(CalcOutcome outcome);

}  // namespace karvento
