// SPDX-License-Identifier: GPL-3.0-or-later
// The "Anschlüsse" part of the analysis window, free of widgets: the
// terminals of the arrangement with the resistance between every two (the
// others floating), a four-point transresistance, and the probe between two
// cells, as German texts. Everything on the analysis solver, for the
// document's pastes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/terminal_matrix.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"

namespace karvento {

struct TerminalsPanel {
    std::optional<TerminalMatrix> matrix;  // of the network (material 1 at 1 ohm per square)
    Extended sheet1 = 1;                   // the document's paste of material 1
    std::string problem;                   // why there is no matrix, or empty

    // The terminals' names, and the table of R between every two (empty on
    // the diagonal), row by row.
    std::vector<std::string> names() const;
    std::vector<std::vector<std::string>> PairTable() const;
    // (V+ − V−) / I for I into i_plus and out of i_minus, as a line of text;
    // a German reason where the choice makes no value.
    std::string FourPointText(int i_plus, int i_minus, int v_plus, int v_minus) const;
};

// The matrix of the arrangement's visible grid.
TerminalsPanel ComputeTerminalsPanel(const Arrangement& a, const GridGeometry& grid);

// The probe: R between small contacts at two cells (column, row) of the
// visible grid, with the caution that it depends on the contacts' size (one
// cell of the document's cell size each); or why there is none.
std::string ProbeText(const Arrangement& a, const GridGeometry& grid, std::pair<int, int> first,
                      std::pair<int, int> second);

class MainWindowLogic;

// The probe as the user runs it: the next two cells picked on the main
// window's grid (nothing is painted meanwhile); `show` gets the text of each
// step, the prompt for the first cell at once and the probe's result last.
void BeginProbe(MainWindowLogic& logic, std::function<void(const std::string&)> show);

// A resistance for the window: "1,23457 kΩ" ("%.6g", Ω up to 1000 Ω,
// kΩ and MΩ above).
std::string ResistanceText(double ohm);

}  // namespace karvento
