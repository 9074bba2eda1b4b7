// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/terminals_panel.hpp"

#include <cmath>

#include "analysis/exact_film.hpp"
#include "model/format.hpp"
#include "model/messages.hpp"
#include "ui/main_window_logic.hpp"

namespace karvento {

namespace {

// A cell as "(column, row)", for example "(3, 5)".
std::string CellText(std::pair<int, int> cell) { return FormatC("(%d, %d)", cell.first, cell.second); }

// No range check here: the callers pass only indices below the matrix size.
std::string Name(const TerminalMatrix& m, int k) { return m.names[static_cast<std::size_t>(k)]; }

}  // namespace

std::string ResistanceText(double ohm)
{
    // The unit is chosen by magnitude, strictly above each step: 1500 is shown in kΩ, while
    // exactly 1000 stays in Ω. The sign is kept, and six significant digits are used.
    if (std::abs(ohm) > 1e6) return FormatGerman("%.6g", ohm / 1e6) + " MΩ";
    if (std::abs(ohm) > 1e3) return FormatGerman("%.6g", ohm / 1e3) + " kΩ";
    return FormatGerman("%.6g", ohm) + " Ω";
}

std::vector<std::string> TerminalsPanel::names() const { return matrix ? matrix->names : std::vector<std::string>{}; }

std::vector<std::vector<std::string>> TerminalsPanel::PairTable() const
{
    std::vector<std::vector<std::string>> table;
    // Without a matrix the table is empty; otherwise it is n × n with empty diagonal cells.
    if (!matrix) return table;
    const int n = matrix->size();
    for (int a = 0; a < n; ++a) {
        std::vector<std::string> row;
        for (int b = 0; b < n; ++b)
            row.push_back(a == b ? std::string() : ResistanceText(matrix->Resistance(a, b) * static_cast<double>(sheet1)));
        table.push_back(std::move(row));
    }
    return table;
}

std::string TerminalsPanel::FourPointText(int i_plus, int i_minus, int v_plus, int v_minus) const
{
    // Without a matrix, the refusal text that ComputeTerminalsPanel stored is returned.
    if (!matrix) return problem;
    const int n = matrix->size();
    // The checks run in order: any index outside 0 … n−1 comes first, then equal current
    // terminals, then equal voltage terminals.
    for (int k : {i_plus, i_minus, v_plus, v_minus})
        if (k < 0 || k >= n) return "Bitte vier Anschlüsse wählen.";
    if (i_plus == i_minus) return "Der Strom muss über zwei verschiedene Anschlüsse fließen.";
    if (v_plus == v_minus) return "Die Spannung muss zwischen zwei verschiedenen Anschlüssen gemessen werden.";
    const double r = matrix->FourPoint(i_plus, i_minus, v_plus, v_minus) * static_cast<double>(sheet1);
    return "R(" + Name(*matrix, i_plus) + ", " + Name(*matrix, i_minus) + "; " + Name(*matrix, v_plus) + ", " +
           Name(*matrix, v_minus) + ") = (V" + Name(*matrix, v_plus) + " − V" + Name(*matrix, v_minus) + ") / I = " +
           ResistanceText(r);
}

TerminalsPanel ComputeTerminalsPanel(const Arrangement& a, const GridGeometry& grid)
{
    TerminalsPanel panel;
    panel.sheet1 = a.sheet1;
    const Film film = FilmOf(a, grid.nx, grid.ny);
    MatrixOutcome outcome = ComputeTerminalMatrix(film, FilmTerminals(film));
    // Exactly one of problem and matrix is filled.
    if (const auto* refusal = std::get_if<TerminalRefusal>(&outcome)) panel.problem = refusal->Text(Language::German);
    else panel.matrix = std::get<TerminalMatrix>(std::move(outcome));
    return panel;
}

std::string ProbeText(const Arrangement& a, const GridGeometry& grid, std::pair<int, int> first, std::pair<int, int> second)
{
    const Film film = FilmOf(a, grid.nx, grid.ny);
    const auto outcome = Probe(film, first.first, first.second, second.first, second.second);
    if (const auto* refusal = std::get_if<TerminalRefusal>(&outcome)) return refusal->Text(Language::German);
    const ProbeResult& p = std::get<ProbeResult>(outcome);
    std::string text = "R zwischen " + CellText(first) + " und " + CellText(second) + " = " +
                       ResistanceText(p.resistance * static_cast<double>(a.sheet1)) + "\n";
    // Each end that is not a single cell belongs to a whole terminal, which then acts as the
    // contact.
    for (const auto& [cell, is_cell] : {std::pair{first, p.first_is_cell}, std::pair{second, p.second_is_cell}}) {
        if (is_cell) continue;
        // quad is indexed by column, then row.
        const Material m = a.quad[cell.first][cell.second];
        text += "Die Zelle " + CellText(cell) + " gehört zum Anschluss " + std::string(1, CellCharacter(m)) +
                ": der ganze Anschluss ist der Kontakt.\n";
    }
    // The contact-size note is added once when at least one end is a single cell, with the pitch
    // in µm as its argument.
    if (p.first_is_cell || p.second_is_cell)
        text += Text(MessageId::ProbeContactSize, Language::German, {FormatGerman("%g", static_cast<double>(a.pitch_um)) + " µm"});
    return text;
}

void BeginProbe(MainWindowLogic& logic, std::function<void(const std::string&)> show)
{
    show("Bitte die erste Zelle im Hauptfenster anklicken.");
    // Two nested picks: the second one is armed only inside the first one's callback. logic is
    // captured by reference and must outlive both picks, show is copied into each callback, and
    // the picked direction is ignored.
    logic.BeginCutPick([&logic, show](int column, int row, std::optional<Direction>) {
        const std::pair first{column, row};
        show("Erste Zelle: " + CellText(first) + ". Bitte die zweite Zelle anklicken.");
        logic.BeginCutPick([&logic, show, first](int column2, int row2, std::optional<Direction>) {
            show(ProbeText(logic.arrangement(), logic.grid(), first, {column2, row2}));
        });
    });
}

}  // namespace karvento
