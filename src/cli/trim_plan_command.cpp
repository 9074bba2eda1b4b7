// SPDX-License-Identifier: GPL-3.0-or-later
// karvento-cli trim-plan FILE --target OHM --kerf UM: the cut that brings
// every part of a print, from --from % below the target up to it, to the
// target within the depth rule, with the least rise of the current noise,
// then the least tip factor, then the shortest cut (analysis/trim_plan.hpp).
//
// The first line is R of the uncut grid, for the file's pastes; a table of
// the best plans follows, and the best as a --cut for trim.
#include <cmath>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "analysis/trim_plan.hpp"
#include "cli/commands.hpp"
#include "cli/json_output.hpp"
#include "cli/large_grid.hpp"
#include "cli/outputs.hpp"
#include "cli/run.hpp"
#include "io/geometry_export.hpp"
#include "model/arrangement_file.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"

namespace karvento::cli {

namespace {

const char* const kProgram = "karvento-cli trim-plan";

// Prints the refusal to standard error and returns kExitOutput, so a failed write ends with a
// different code from a usage error (kExitUsage) or a refused film (kExitRefused); Excerpt
// shortens the name to 80 characters.
int CannotWrite(const std::string& what, const std::string& reason)
{
    std::cerr << kProgram << ": cannot write " << Excerpt(what, 80) << ": " << reason << '\n';
    return kExitOutput;
}

// Six significant digits for the prose of the report; the report's first line uses "%.17g"
// instead, so that R reads back as the same double.
std::string Number(double v) { return FormatC("%.6g", v); }

// The table of plans, best first.
std::string PlanTable(const TrimPlanResult& result, double cell_um)
{
    // The field widths below match the header's columns so the rows line up, and the rank counts
    // from 1. length_um is the cut length in cells times cell_um, and rise_% turns the factor into
    // a per cent: a rise of 1.4286 prints as 42.9.
    std::string text = "rank  cut                                   cells  length_um  rise_%  noise_db  tip_factor  depth\n";
    for (std::size_t n = 0; n < result.plans.size(); ++n) {
        const TrimPlan& p = result.plans[n];
        text += FormatC("%-5zu ", n + 1) + FormatC("%-37s ", FormatCut(p.cut).c_str()) + FormatC("%5d  ", p.cut_length) +
                FormatC("%9.6g  ", p.cut_length * cell_um) + FormatC("%6.3g  ", 100 * (p.rise - 1)) +
                FormatC("%8.3f  ", p.noise_db) + FormatC("%10.3f  ", p.tip_factor) + FormatC("%5.3f", p.depth) + "\n";
    }
    return text;
}

// CLI11 fills the members while it parses, and Run reads them afterwards. The option pointers let
// Run tell whether an option was given at all, not only what its value is.
class TrimPlanCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        args_.AddFile(app);
        const std::string group = "Trim plan";
        app.add_option("--target", target_, "the resistance every part is trimmed to, in ohm")
            ->type_name("OHM")
            ->required()
            ->group(group);
        app.add_option("--from", from_,
                       "how far below the target the lowest part comes out of firing, in per cent of the target "
                       "(the spread of the print; default 30)")
            ->type_name("PCT")
            ->group(group);
        app.add_option("--kerf", kerf_,
                       "width of the laser's kerf in micrometres: the plan cuts whole cells, so it must be the cell "
                       "size (the file's pitch, or --cell-size)")
            ->type_name("UM")
            ->required()
            ->group(group);
        // The pointer is kept because leaving out --cell-size is what makes Run fall back to the
        // file's pitch, then to the kerf.
        cell_option_ = app.add_option("--cell-size", cell_, "the side of a cell in micrometres (default: the file's pitch, "
                                                           "else the kerf)")
                           ->type_name("UM")
                           ->group(group);
        app.add_option("--max-depth", max_depth_,
                       "the share of the film's width a cut may cross where it runs (default 0.5)")
            ->type_name("FRACTION")
            ->group(group);
        app.add_option("--plans", keep_, "how many plans the table shows (default 10)")->type_name("N")->group(group);
        app.add_flag("--exhaustive", exhaustive_,
                     "try every start, depth, turn, offset and pitch instead of the quick search")
            ->group(group);
        // --cut-file and --cut-dxf join the output checks in Run only when they are given, which
        // their option pointers tell.
        cut_file_option_ = app.add_option("--cut-file", cut_file_, "write the best plan as a --cut for trim (one line)")
                           ->type_name("OUT.txt")
                           ->group(group);
        dxf_option_ = app.add_option("--cut-dxf", dxf_,
                                     "write the best plan's path for the lowest part as DXF: the kerf's centre line "
                                     "through the cut cells' centres in um, as trim --cut-dxf does")
                          ->type_name("OUT.dxf")
                          ->group(group);
        args_.AddLarge(app);
        args_.json.Add(app);
        app.footer(
            "The first line is R in ohm of the uncut grid for the file's pastes; the table of the best plans follows, "
            "then the best as a --cut for karvento-cli trim.\n\n"
            "Parts are printed low and spread: the print's sheet resistance scales R, so every part from --from % "
            "below the target up to the target is trimmed by the same cut, the lowest part going furthest. A plan is "
            "a cut that raises R by the factor 1 / (1 - PCT/100) without crossing more than --max-depth of the film's "
            "width (the depth as the sweep CSV has it); a laser trimmer stops each part at the target. The cuts "
            "tried are plunges, L-cuts (every plunge depth, both turns), double plunges (offsets up to 12 cells) and "
            "serpentines (pitches 2 to 8), each from every cell of the film's free edges (not an electrode) into the "
            "film: all of them with --exhaustive; otherwise a coarse sample of each kind and then "
            "neighbouring starts, depths, turns, offsets and pitches from the best few while the plan improves. Plans "
            "rank by the rise of the current-noise index at the lowest part's cut (noise_db, to 0.01 dB), then the "
            "tip factor (to 0.01), then the cut length (trim time). The figures are those of the grid with a kerf "
            "of one cell: check the best plan with trim --cut CUT --continuum.");
    }

    // The steps run in order, and every option is checked before the file is read. The report and
    // any files are written even when no plan exists, and only then does Run return kExitRefused;
    // it returns 0 only with at least one plan.
    int Run(const CLI::App& app, char*) override
    {
        const auto usage_error = [](const std::string& message) { return UsageError(kProgram, message); };
        // 1. What is asked for, checked before the file is read.
        std::vector<OutputFile> outputs;
        if (cut_file_option_->count() > 0) outputs.push_back({"--cut-file", cut_file_});
        if (dxf_option_->count() > 0) outputs.push_back({"--cut-dxf", dxf_});
        args_.json.AddOutputs(outputs);
        // All output paths are checked together with the input file before anything is read or
        // written; any problem found becomes a usage error.
        if (const auto problem = CheckOutputs(args_.file, outputs)) return usage_error(*problem);
        // Written as !(finite && > 0) so that NaN, which fails every comparison, is refused as
        // well.
        if (!(std::isfinite(target_) && target_ > 0))
            return usage_error("--target must be a finite resistance greater than 0 (ohm), not " + FormatC("%g", target_));
        // --from must lie strictly inside (0, 100): at 100 the rise 1 / (1 - from/100) would
        // divide by zero, and at 0 the rise is 1, with nothing to trim.
        if (!(std::isfinite(from_) && from_ > 0 && from_ < 100))
            return usage_error("--from must be a per cent above 0 and below 100, not " + FormatC("%g", from_));
        if (!(std::isfinite(max_depth_) && max_depth_ > 0 && max_depth_ <= 1))
            return usage_error("--max-depth must be a share of the width above 0 and at most 1, not " +
                               FormatC("%g", max_depth_));
        if (!(std::isfinite(kerf_) && kerf_ > 0))
            return usage_error("--kerf must be a width greater than 0 (micrometres), not " + FormatC("%g", kerf_));
        if (cell_option_->count() > 0 && !(std::isfinite(cell_) && cell_ > 0))
            return usage_error("--cell-size must be a length greater than 0 (micrometres), not " + FormatC("%g", cell_));
        // keep_ is later cast to size_t, where a negative count would wrap to a huge one, so it
        // must be at least 1 here.
        if (keep_ < 1) return usage_error("--plans must be at least 1");

        // 2. The file as a film.
        ArrangementFile read;
        try {
            // --large selects kLargeFileLimits, otherwise the default FileLimits apply; when the
            // file is refused without --large, LargeHint may print a hint about that flag.
            read = ReadArrangementFile(args_.file, args_.large ? kLargeFileLimits : FileLimits{});
        } catch (const ArrangementError& e) {
            std::cerr << e.what() << '\n';
            if (!args_.large)
                if (const auto hint = LargeHint(args_.file, kProgram)) std::cerr << *hint << '\n';
            return kExitUsage;
        }
        // Cell size by precedence: an explicit --cell-size, else the file's pitch, else the kerf.
        // With no --cell-size and a pitch of 25, the cell is 25 um, so --kerf 25 passes the check
        // below and --kerf 30 is refused.
        const double cell_um = cell_option_->count() > 0 ? cell_ : read.pitch_um ? static_cast<double>(*read.pitch_um) : kerf_;
        // The tolerance is relative, 1e-9 of the cell, so that rounding in the conversion is
        // accepted while any real difference between kerf and cell is refused.
        if (std::abs(kerf_ - cell_um) > 1e-9 * cell_um)
            return usage_error("--kerf " + FormatC("%g", kerf_) + ": the plan cuts whole cells, and a cell is " +
                               FormatC("%g", cell_um) +
                               " um; give a kerf of one cell, or draw the resistor at a pitch equal to the kerf");

        // 3. The search.
        TrimPlanOptions options;
        // The lowest part must rise from target·(1 − from/100) up to the target, so the factor is
        // the reciprocal: --from 30 gives 1 / 0.7 ≈ 1.4286, a rise of 42.86 %.
        options.rise = 1.0 / (1.0 - from_ / 100.0);
        options.max_depth = max_depth_;
        options.exhaustive = exhaustive_;
        options.keep = static_cast<std::size_t>(keep_);
        TrimPlanResult result;
        // The film is kept after the search because the DXF export below walks the best cut's path
        // over this same film.
        const Film film = FilmOfFile(read);
        // An allocation failure during the search is reported as a refusal instead of ending the
        // program.
        try {
            result = PlanTrim(film, options);
        } catch (const std::bad_alloc&) {
            std::cerr << kProgram << ": out of memory\n";
            return kExitRefused;
        }
        // A film the search cannot use is reported by its status text and refused before any
        // output is written.
        if (result.status != FilmStatus::Ok) {
            std::cerr << kProgram << ": " << FilmStatusText(result.status) << '\n';
            return kExitRefused;
        }

        // 4. Standard output.
        const double lowest = target_ * (1 - from_ / 100);
        // The first line holds R of the uncut grid alone, at full precision, ahead of the prose
        // lines.
        std::string report = FormatC("%.17g", result.r0) + "\n";
        report += "Trim plan: parts from " + Number(lowest) + " ohm (" + Number(from_) + " % below the target) up to " +
                  Number(target_) + " ohm; the cut must raise R by " + Number(100 * (options.rise - 1)) +
                  " % within " + Number(100 * max_depth_) + " % of the film's width; kerf one cell (" + Number(cell_um) +
                  " um)\n";
        // Gives how far the drawn design lies below the target and marks it when it falls outside
        // [lowest, target]. With target 1000, --from 30 and r0 650, it prints 35 % below, outside
        // the spread.
        report += "Design as drawn: R = " + Number(result.r0) + " ohm, " + Number(100 * (1 - result.r0 / target_)) +
                  " % below the target" +
                  (result.r0 < lowest || result.r0 > target_ ? " (outside the spread planned for)" : std::string()) + "\n";
        report += std::string(exhaustive_ ? "Exhaustive" : "Quick") + " search: " + std::to_string(result.tried) +
                  " cuts tried, " + std::to_string(result.plans.size()) + " plans shown, best first\n";
        // Without a plan the report still goes out with advice, the cut files are skipped, and Run
        // ends with kExitRefused.
        if (result.plans.empty()) {
            report += "No cut reaches the rise within the depth: allow a deeper cut (--max-depth) or print closer to "
                      "the target\n";
        } else {
            report += PlanTable(result, cell_um);
            report += "Best: --cut " + FormatCut(result.plans.front().cut) + "\n";
        }
        std::string json;
        if (args_.json.Requested()) {
            // The JSON holds the inputs, the uncut R and every plan, with best_cut null when there
            // is none. It is built before anything is written so that it can replace the report on
            // standard output.
            Json doc = JsonHead("trim-plan", args_.file, result.r0, false, read);
            doc["target_ohm"] = target_;
            doc["from_percent"] = from_;
            doc["max_depth"] = max_depth_;
            doc["kerf_um"] = kerf_;
            doc["cell_size_um"] = cell_um;
            doc["exhaustive"] = exhaustive_;
            doc["tried"] = result.tried;
            Json plans = Json::array();
            for (const TrimPlan& p : result.plans)
                plans.push_back(Json{{"cut", FormatCut(p.cut)},
                                     {"cut_length", p.cut_length},
                                     {"cut_length_um", p.cut_length * cell_um},
                                     {"rise", p.rise},
                                     {"noise_db", p.noise_db},
                                     {"tip_factor", p.tip_factor},
                                     {"depth", p.depth}});
            doc["plans"] = std::move(plans);
            doc["best_cut"] = result.plans.empty() ? Json(nullptr) : Json(FormatCut(result.plans.front().cut));
            json = JsonText(doc);
        }
        // Only one of the two goes to standard output, the JSON when it was asked for there and
        // the report otherwise.
        if (const auto reason = WriteStandardOutput(args_.json.ToStandardOutput() ? json : report))
            return CannotWrite("standard output", *reason);

        // 5. The files; without a plan there is nothing to write.
        if (!result.plans.empty()) {
            const TrimPlan& best = result.plans.front();
            if (!cut_file_.empty())
                if (const auto reason = WriteFileAtomically(cut_file_, FormatCut(best.cut) + "\n")) return CannotWrite(cut_file_, *reason);
            if (!dxf_.empty()) {
                // CutPath gives the cells of the cut across the film. The list is cut to
                // cut_length so the DXF holds just the cells the plan counted; it is never
                // lengthened past the path.
                std::vector<CutCell> cells = CutPath(film, best.cut);
                cells.resize(std::min(cells.size(), static_cast<std::size_t>(best.cut_length)));
                if (const auto reason = WriteFileAtomically(dxf_, CutPathDxf(cells, cell_um))) return CannotWrite(dxf_, *reason);
            }
        }
        // A JSON file, unlike JSON on standard output, is written last, after the cut files.
        if (args_.json.Requested() && !args_.json.ToStandardOutput())
            if (const auto reason = WriteFileAtomically(args_.json.path, json)) return CannotWrite(args_.json.path, *reason);
        (void)app;
        // The refusal comes after every output is written, so the report's advice is still
        // delivered while the exit code is nonzero.
        if (result.plans.empty()) {
            std::cerr << kProgram << ": no cut reaches the target from " << Number(from_) << " % below within the depth\n";
            return kExitRefused;
        }
        return 0;
    }

private:
    RunArguments args_;
    // These defaults are the ones the help texts name: --from 30, --max-depth 0.5 and --plans 10.
    // --target and --kerf are required, so their zeros stand only until parsing.
    double target_ = 0, from_ = 30, kerf_ = 0, cell_ = 0, max_depth_ = 0.5;
    int keep_ = 10;
    bool exhaustive_ = false;
    std::string cut_file_, dxf_;
    CLI::Option* cell_option_ = nullptr;
    CLI::Option* cut_file_option_ = nullptr;
    CLI::Option* dxf_option_ = nullptr;
};

}  // namespace

std::unique_ptr<Subcommand> MakeTrimPlanCommand() { return std::make_unique<TrimPlanCommand>(); }

}  // namespace karvento::cli
