// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/large_grid.hpp"

#include <algorithm>

#include "model/calculate.hpp"
#include "model/format.hpp"
#include "model/messages.hpp"

namespace karvento::cli {

namespace {

// Formats a grid size as "columns x rows", e.g. "101 x 62".
std::string Size(int columns, int rows) { return std::to_string(columns) + " x " + std::to_string(rows); }

}  // namespace

// Help text for the --large flag, defined once here.
const char* const kLargeHelp =
    "read grids of up to 4000 x 4000 cells (files up to 64 MiB) for the analysis solver. Within 101 x 62 cells "
    "nothing changes. Beyond, the exact calculation does not run (one line on standard error says so): the first "
    "line of the report is then R of the grid from the analysis solver (ideal electrodes, open insulator; within "
    "about 1e-7 of the exact calculation where the film's paths lie several cells apart, up to about 1e-4 on a "
    "dense meander with one-cell gaps, across which the exact model's insulator leaks), the report lines follow "
    "as usual, and only --cut with its options and --continuum with its options may be given; the arrangements "
    "the exact calculation refuses are refused the same";

// Reads the file again with the large limits. If the read succeeds, the hint suggests --large and
// names the grid size. If ReadArrangementFile throws an ArrangementError there is no hint, and
// other exceptions pass to the caller.
std::optional<std::string> LargeHint(const std::string& path, const std::string& program)
{
    try {
        const ArrangementFile file = ReadArrangementFile(path, kLargeFileLimits);
        return program + ": with --large the grid of " + Size(file.columns, file.rows) +
               " cells is read for the analysis solver (--cut, --continuum)";
    } catch (const ArrangementError&) {
        return std::nullopt;
    }
}

bool FitsExactCalculation(const ArrangementFile& file)
{
    // The default FileLimits serve as the exact calculation's bounds, and both sides must fit, so
    // a grid one column too wide fails even with far fewer rows.
    const FileLimits exact;
    return file.columns <= exact.columns && file.rows <= exact.rows;
}

std::string BeyondExactNote(const ArrangementFile& file, const std::string& program)
{
    const FileLimits exact;
    return program + ": the grid of " + Size(file.columns, file.rows) + " cells is larger than the " +
           Size(exact.columns, exact.rows) +
           " cells the exact calculation holds: it does not run, R is from the analysis solver";
}

// Returns a message for the first option, in the order CLI11 lists them, that was given, is not
// positional and is not in `analysis`. Positional arguments such as the file never count, and
// later offending options go unreported.
std::optional<std::string> ExactOnlyOptionGiven(const CLI::App& app, const std::vector<const CLI::Option*>& analysis,
                                                const ArrangementFile& file)
{
    const FileLimits exact;
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0 || !option->nonpositional()) continue;
        if (std::find(analysis.begin(), analysis.end(), option) != analysis.end()) continue;
        return option->get_name() + " needs the exact calculation, which holds at most " +
               Size(exact.columns, exact.rows) + " cells; this grid has " + Size(file.columns, file.rows) +
               " (only --cut and --continuum with their options work on it)";
    }
    return std::nullopt;
}

Film FilmOfFile(const ArrangementFile& file)
{
    // Every material starts from its startup edge conductance, and only material 2's is then
    // replaced by the ratio computed from the file's two sheet resistances.
    Film film(file.columns, file.rows);
    for (int m = 0; m < kMaterialCount; ++m)
        film.edge_conductance[static_cast<std::size_t>(m)] = kStartupEdgeConductance[m];
    film.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid2))] = RatioConductance(file.sheet1, file.sheet2);
    // Cells are copied one by one to the same (column, row).
    for (int i = 0; i < file.columns; ++i)
        for (int j = 0; j < file.rows; ++j) film.at(i, j) = file.at(i, j);
    return film;
}

std::optional<std::string> LargeGridRefusal(const Film& film)
{
    // RefusalOfCells reads the film's cells through this callback rather than from an arrangement
    // file.
    const CellRefusal refused = RefusalOfCells(film.columns, film.rows, [&film](int i, int j) { return film.at(i, j); });
    // Success yields no refusal. Four outcomes get a single plain message, and every other refusal
    // gets the terminal lines of its full outcome message.
    switch (refused.outcome) {
    case CalcOutcome::Success: return std::nullopt;
    // The refusals the analysis solver words itself.
    case CalcOutcome::ShortCircuit: return PlainText(MessageId::FilmElectrodesTouch, Language::English);
    case CalcOutcome::MissingPlus: return PlainText(MessageId::FilmNoPositiveElectrode, Language::English);
    case CalcOutcome::MissingMinus: return PlainText(MessageId::FilmNoNegativeElectrode, Language::English);
    case CalcOutcome::NoConduction: return PlainText(MessageId::FilmNoConductingPath, Language::English);
    default: return TerminalLines(OutcomeMessage(refused, Language::English));
    }
}

}  // namespace karvento::cli
