// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pipeline_arguments.hpp"

#include "model/format.hpp"

namespace karvento::cli {

// Registers --json and keeps the returned option, so that Requested() can tell whether it was
// given even when the path is empty.
void JsonArgument::Add(CLI::App& app)
{
    option = app.add_option("--json", path,
                            "write the results as JSON (see karvento-cli.schema.json): to standard output with '-', "
                            "which then holds nothing else, or to OUT.json")
                 ->type_name("-|OUT.json")
                 ->group("Output for scripts");
}

void JsonArgument::AddOutputs(std::vector<OutputFile>& outputs) const
{
    // Only a real file joins the outputs list, which the run checks for clashes and writability
    // before any work. With "-" the JSON goes to standard output instead.
    if (Requested() && path != "-") outputs.push_back({"--json", path});
}

void CheckArguments::Add(CLI::App& app)
{
    // Each --check is stored as raw text in `texts`. It is only parsed later, by Parse().
    option = app.add_option("--check", texts,
                            "check a result, e.g. r=1k+-1%, r>=990, pd_max<=0.5W/mm2, tcr<=100ppm (repeatable; see "
                            "Checks below): any check failing exits with 4")
                 ->type_name("EXPR")
                 ->allow_extra_args(false)  // one EXPR per --check: FILE may follow
                 ->group("Output for scripts");
}

// Gives either the first problem, which stops the parse, or nullopt once every text has become a
// Check.
std::optional<std::string> CheckArguments::Parse()
{
    // Clearing first keeps a repeated call from adding the same checks twice.
    checks.clear();
    for (const std::string& text : texts) {
        auto parsed = ParseCheck(text);
        // An error leaves `checks` holding only the texts before the bad one, and the texts after
        // it are never read.
        if (const auto* problem = std::get_if<std::string>(&parsed)) return *problem;
        checks.push_back(std::get<Check>(std::move(parsed)));
    }
    return std::nullopt;
}

// Fails on the first check, in order, whose quantity is not marked in `measured`, which is indexed
// by the quantity's int value. For example, tcr<=100ppm given without --tcr1/--tcr2 leaves the Tcr
// slot false, so the message names tcr and what it needs.
std::optional<std::string> CheckArguments::Unavailable(const std::array<bool, kQuantityCount>& measured) const
{
    for (const Check& c : checks)
        if (!measured[static_cast<int>(c.quantity)])
            return "check \"" + Excerpt(c.text, 60) + "\": " + QuantityName(c.quantity) + " needs " +
                   QuantityNeeds(c.quantity);
    // All checked quantities will be computed.
    return std::nullopt;
}

const char* const kCheckFooter =
    "Checks: --check NAME OP VALUE, e.g. r=1k+-1% (or r=1k\u00b11%), r>=990, pd_avg<=0.5W/mm2, tcr<=100ppm.\n"
    "  NAME   r            R of the grid, the first line (ohm)\n"
    "         r_continuum  R of the drawn shape, the continuum estimate (ohm)\n"
    "         r_error      the estimate's error (ohm)\n"
    "         r_trimmed    R at the end of the trim sweep (ohm)\n"
    "         j_max        peak sheet current density in one cell (A/mm; needs --cell-size and an operating point)\n"
    "         pd_max       peak power density in one cell (W/mm2; likewise); both grow as the shape is painted finer\n"
    "         j_avg        peak sheet current density averaged over a --peak-size square (A/mm; likewise)\n"
    "         pd_avg       peak power density averaged likewise, as --power-limit judges it (W/mm2; likewise)\n"
    "         tcr          the layout's temperature coefficient (ppm/K; needs --tcr1/--tcr2)\n"
    "         r_hot        R at the steady state of self-heating (ohm; heat)\n"
    "         t_max        the hottest cell's temperature (C; heat)\n"
    "         u            the film's uniformity (T_max - T_min)/(T_mean - T_ambient) (heat)\n"
    "  OP     = (needs a tolerance: +-T% of VALUE, or +-T in the unit), <, <=, >, >=\n"
    "  VALUE  a number with an optional SI prefix (p n u m k M G) and the optional unit (ohm, A/mm, W/mm2, ppm, C).\n"
    "A passed check prints 'check EXPR: pass (...)' after the report; each failed one prints a line\n"
    "'check EXPR failed: ...' on standard error, and the run exits with 4 after writing all its outputs.\n"
    "A quantity without a value fails its check (j_avg, pd_avg: no averaged peak, e.g. at a corner contact).\n"
    "A malformed check, or one on a quantity the run does not compute, exits with 2 before any work.";

}  // namespace karvento::cli
