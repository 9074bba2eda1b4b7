// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/continuum_outputs.hpp"

#include <cmath>

#include "model/format.hpp"

namespace karvento::cli {

// When the estimate is implied, no --continuum flag is added and `continuum` stays true; otherwise
// the flag sets it, and --tolerance and --levels both require it.
void ContinuumArguments::Add(CLI::App& app, bool implied)
{
    const std::string group = "Continuum estimate (analysis solver)";
    continuum = implied;
    if (!implied)
        continuum_option = app.add_flag("--continuum", continuum,
                                        "R of the drawn shape rather than of the coarse grid: split every cell into k "
                                        "x k cells (k = 1, 2, 4, ...), solve each level and extrapolate to k -> "
                                        "infinity; the report adds the levels and the line 'R_continuum = VALUE +- "
                                        "ERROR ohm'")
                               ->group(group);
    // The type name "T" does not start with "OUT", so completion offers nothing after --tolerance.
    tolerance_option = app.add_option("--tolerance", tolerance,
                                      "relative error of the estimate at which the refinement stops (default 1e-4); "
                                      "it stops earlier when the next level would need more than 2 GiB")
                           ->type_name("T")
                           ->group(group);
    levels_option = app.add_option("--levels", levels, "write the levels as CSV: k,nodes,r,seconds")
                        ->type_name("OUT.csv")
                        ->group(group);
    // `needs` is only called when the flag exists; in the implied case `continuum_option` was
    // never set.
    if (!implied) {
        tolerance_option->needs(continuum_option);
        levels_option->needs(continuum_option);
    }
}

void ContinuumArguments::AddOutputs(std::vector<OutputFile>& outputs) const
{
    // The CSV becomes an output only when --levels was given, paired with the option's name.
    if (levels_option->count() > 0) outputs.push_back({"--levels", levels});
}

std::optional<std::string> ContinuumArguments::Check() const
{
    // The negated test also rejects NaN, because every comparison with NaN is false: 0 and 1 fail,
    // 1e-4 passes.
    if (!(std::isfinite(tolerance) && tolerance > 0.0 && tolerance < 1.0))
        return "--tolerance must be a relative error greater than 0 and less than 1, not " + FormatC("%g", tolerance);
    return std::nullopt;
}

RefinementOptions ContinuumArguments::Options() const
{
    RefinementOptions options;
    // Only the tolerance is set here; the memory budget, node limit and max_k keep the defaults of
    // RefinementOptions, and EndLine reports those same values.
    options.tolerance = tolerance;
    return options;
}

const char* const kContinuumFooter =
    "Continuum estimate: the report adds a table of the levels (k, nodes, R in ohm, seconds), then the line\n"
    "'R_continuum = VALUE +- ERROR ohm (...)' with VALUE the R of the drawn shape (Richardson extrapolation of the\n"
    "levels with their observed order) and ERROR its estimated error, the observed order, and how the refinement\n"
    "ended: converged (ERROR within the tolerance) or stopped by the memory budget of 2 GiB (the solver and every\n"
    "array sized to the refined grid, the first level included), by running out of memory or by the limit of\n"
    "50 million unknowns. Where the grid's current passes a corner point (two cells that touch only at a corner,\n"
    "or a resistor and an electrode that do), the drawn shape conducts nothing there and has no value: the\n"
    "report says so, names the two cells and gives 'R_continuum: none', and the exit code is 1 (the first line\n"
    "stays R of the grid). Film that reaches the current path only through corner points carries no current\n"
    "in the drawn shape: it is left out of the estimate, and a note says so. With one level alone (the budget\n"
    "allowed no second) there is no estimate either: 'R_continuum: none', exit code 1.";

namespace {

// Bytes become GiB with three significant digits: 3221225472 gives "3".
std::string GiB(std::size_t bytes) { return FormatC("%.3g", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0)); }

std::string EndLine(const RefinementResult& result, const RefinementOptions& options)
{
    const std::string tolerance = FormatC("%g", options.tolerance);
    const std::string short_of = "; the estimate is not within the tolerance " + tolerance + " of R\n";
    // Each level doubles k, so after a last level of k = 4 the next is 8; with no level solved,
    // the next is the first, k = 1.
    const int next_k = result.levels.empty() ? 1 : 2 * result.levels.back().k;
    const std::string which = result.levels.empty() ? "Refinement not started: the first level (k = 1)"
                                                    : "Refinement stopped: the next level (k = " + std::to_string(next_k) + ")";
    switch (result.end) {
    case RefinementEnd::Converged:
        return "Refinement converged: the estimated error is within the tolerance " + tolerance + " of R\n";
    case RefinementEnd::MemoryBudget:
        return which + " would need about " + GiB(result.next_bytes) + " GiB, more than the budget of " +
               GiB(options.memory_budget) + " GiB" + short_of;
    case RefinementEnd::OutOfMemory:
        return "Refinement stopped: level k = " + std::to_string(next_k) + " ran out of memory" + short_of;
    case RefinementEnd::NodeLimit:
        return which + " would have about " + std::to_string(result.next_nodes) + " unknowns, more than the " +
               std::to_string(options.max_nodes) + " allowed" + short_of;
    case RefinementEnd::LevelLimit:
        return "Refinement stopped at the finest level allowed, k = " + std::to_string(options.max_k) + short_of;
    case RefinementEnd::Cancelled: return "Refinement cancelled" + short_of;
    // This end depends on the result carrying the contact in `shape.contact_in_path`, which is
    // dereferenced here and below.
    case RefinementEnd::CornerContact:
        return "Refinement not started: " + ContactInPathText(*result.shape.contact_in_path, Language::English) + "\n";
    // NotSolvable leaves the switch and is reported through the film status text.
    case RefinementEnd::NotSolvable: break;
    }
    return "Refinement stopped: " + std::string(FilmStatusText(result.status)) + "\n";
}

}  // namespace

std::string ContinuumReport(const RefinementResult& result, const RefinementOptions& options, bool drawing)
{
    std::string text = drawing ? "Continuum estimate (the drawing rasterised anew at pitch/k, each cell with the part of it the "
                                 "drawing covers, analysis solver):\n"
                               : "Continuum estimate (every cell split into k x k cells, analysis solver):\n";
    // A note on film left out of the estimate comes before the table of levels.
    if (const std::string left_out = IgnoredText(result.shape, Language::English); !left_out.empty())
        text += "Note: " + left_out + "\n";
    // The header is printed only when at least one level was solved.
    if (!result.levels.empty()) text += FormatC("%6s %12s %20s %10s\n", "k", "nodes", "R in ohm", "seconds");
    for (const RefinementLevel& level : result.levels)
        text += FormatC("%6d %12lld %20.12g %10.3f\n", level.k, level.nodes, level.r, level.seconds);
    const ContinuumEstimate& e = result.estimate;
    if (e.available()) {
        // The relative error is error/|r|: r = 1000 and error = 0.05 give "5e-05 relative".
        text += "R_continuum = " + FormatC("%.12g", e.r) + " +- " + FormatC("%.2g", e.error) + " ohm (" +
                FormatC("%.2g", e.error / std::abs(e.r)) + " relative, " +
                (e.extrapolated ? "extrapolated" : "the finest level, not extrapolated") + ")\n";
        // A NaN order is printed as "none".
        text += std::isnan(e.order) ? std::string("Observed order of convergence: none\n")
                                    : "Observed order of convergence: " + FormatC("%.3g", e.order) + "\n";
    } else {
        text += "R_continuum: none\n";
    }
    // Every report ends with the line saying how the refinement ended.
    return text + EndLine(result, options);
}

std::optional<std::string> ContinuumUnavailable(const RefinementResult& result)
{
    // No message while an estimate exists; otherwise the reason is, in this order, corner contact,
    // no level solved, or a single level.
    if (result.estimate.available()) return std::nullopt;
    if (result.end == RefinementEnd::CornerContact)
        return "no value for the drawn shape: " + ContactInPathText(*result.shape.contact_in_path, Language::English);
    if (result.levels.empty()) return std::string("no value for the drawn shape: the first level was not solved");
    // With the first level alone this reads "only the level k = 1 was solved, an estimate needs
    // two".
    return "no value for the drawn shape: only the level k = " + std::to_string(result.levels.back().k) +
           " was solved, an estimate needs two";
}

std::string LevelsCsv(const RefinementResult& result)
{
    std::string csv = "k,nodes,r,seconds\n";
    // R is written with 17 significant digits, enough to read the double back exactly; seconds are
    // written with 6.
    for (const RefinementLevel& level : result.levels)
        csv += std::to_string(level.k) + ',' + std::to_string(level.nodes) + ',' + FormatC("%.17g", level.r) + ',' +
               FormatC("%.6g", level.seconds) + '\n';
    return csv;
}

}  // namespace karvento::cli
