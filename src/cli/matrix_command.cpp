// SPDX-License-Identifier: GPL-3.0-or-later
// karvento-cli matrix FILE: the terminals of an arrangement (+, -, A … H) as
// a conductance matrix, the resistance between every two with the others
// floating, four-point transresistances, and a SPICE subcircuit; all on the
// analysis solver, of the grid or, with --continuum, of the drawn shape.
//
// The first line is R between the first two terminals (+ and - where the
// file has both) of the grid, for the file's pastes.
#include <array>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "analysis/terminal_matrix.hpp"
#include "cli/commands.hpp"
#include "cli/json_output.hpp"
#include "cli/large_grid.hpp"
#include "cli/matrix_outputs.hpp"
#include "cli/outputs.hpp"
#include "cli/run.hpp"
#include "model/arrangement_file.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"

namespace karvento::cli {

namespace {

// The prefix of every line this command writes to standard error, both its own and those passed to
// UsageError.
const char* const kProgram = "karvento-cli matrix";

// Reports an output that could not be created or written, with its name cut to 80 characters, and
// yields kExitOutput for Run to return.
int CannotWrite(const std::string& what, const std::string& reason)
{
    std::cerr << kProgram << ": cannot write " << Excerpt(what, 80) << ": " << reason << '\n';
    return kExitOutput;
}

// Parsing the app fills the option members declared by AddOptions; Run then reads them in five
// numbered stages. It must follow a successful parse of the same app.
class MatrixCommand final : public Subcommand {
public:
    void AddOptions(CLI::App& app) override
    {
        args_.AddFile(app);
        const std::string group = "Terminal matrix";
        csv_option_ = app.add_option("--csv", csv_, "write the resistance between every two terminals as CSV: a,b,r (and "
                                                   "r_error with --continuum), in ohm")
                          ->type_name("OUT.csv")
                          ->group(group);
        spice_option_ = app.add_option("--spice", spice_, "write a SPICE subcircuit whose ports are the terminals (+ as "
                                                         "'plus', - as 'minus') and whose resistors reproduce the "
                                                         "conductance matrix")
                            ->type_name("OUT.cir")
                            ->group(group);
        // Each occurrence appends one raw text. The texts are parsed only after the file is read,
        // because the terminal names come from the file.
        app.add_option("--four-point", four_point_texts_,
                       "a four-point transresistance (V+ - V-) / I for I into I+ and out of I-, by terminal names "
                       "(repeatable; write --four-point=-,+,A,B when the first is -)")
            ->type_name("I+,I-,V+,V-")
            ->group(group);
        args_.AddContinuum(app, false);
        args_.AddLarge(app);
        args_.AddJsonAndChecks(app);
        app.footer("The first line is R in ohm between the first two terminals (+ and - where the file has both), the "
                   "others floating, of the grid; the terminals, the conductance matrix, every pairwise R and the "
                   "four-point values follow.\n\n"
                   "Terminals are ideal conductors and the insulator is open (the analysis solver); the conductance "
                   "matrix takes one factorisation and N - 1 solves. With --continuum every value is that of the "
                   "drawn shape: every cell split into k x k cells (k = 1, 2, 4, ...), each value extrapolated with "
                   "its error, until every one is within the tolerance (of its pair's R; a conductance of the "
                   "largest).\n\n" +
                   std::string(kCheckFooter));
    }

    int Run(const CLI::App& app, char*) override
    {
        const auto usage_error = [](const std::string& message) { return UsageError(kProgram, message); };
        // 1. What is asked for, checked before the file is read.
        std::vector<OutputFile> outputs;
        // count() decides, not emptiness, so a path given explicitly as empty still reaches
        // CheckOutputs with the others.
        if (csv_option_->count() > 0) outputs.push_back({"--csv", csv_});
        if (spice_option_->count() > 0) outputs.push_back({"--spice", spice_});
        args_.continuum.AddOutputs(outputs);
        args_.json.AddOutputs(outputs);
        // Every output, including the continuum and JSON files, is checked against the input file
        // and against the others before the file is read.
        if (const auto problem = CheckOutputs(args_.file, outputs)) return usage_error(*problem);
        if (args_.continuum.Requested())
            if (const auto problem = args_.continuum.Check()) return usage_error(*problem);
        if (const auto problem = args_.checks.Parse()) return usage_error(*problem);
        // will marks, by Quantity, what this run will measure: R always, and the continuum R and
        // its error only with --continuum. A check on anything else is refused as a usage error
        // before any work.
        std::array<bool, kQuantityCount> will{};
        will[static_cast<int>(Quantity::R)] = true;
        will[static_cast<int>(Quantity::RContinuum)] = will[static_cast<int>(Quantity::RError)] = args_.continuum.Requested();
        if (const auto problem = args_.checks.Unavailable(will)) return usage_error(*problem);
        // Every output can be created before any work starts.
        for (const OutputFile& out : outputs)
            if (const auto reason = CheckWritable(out.path)) return CannotWrite(out.path, *reason);

        // 2. The file as a film, and its terminals.
        ArrangementFile read;
        try {
            read = ReadArrangementFile(args_.file, args_.large ? kLargeFileLimits : FileLimits{});
        } catch (const ArrangementError& e) {
            std::cerr << e.what() << '\n';
            // The hint naming --large is offered only when --large was not already given.
            if (!args_.large)
                if (const auto hint = LargeHint(args_.file, kProgram)) std::cerr << *hint << '\n';
            return kExitUsage;
        }
        // This command never runs the exact calculation. Every file that is read goes straight to
        // a film, whatever its size.
        const Film film = FilmOfFile(read);
        const Terminals terminals = FilmTerminals(film);
        MatrixResults results;
        // MatrixResults multiplies every resistance by sheet1 and divides every conductance by it.
        results.sheet1 = static_cast<double>(read.sheet1);
        // Each text becomes indices into terminals.names. The first bad one ends the run as a
        // usage error before any solve.
        for (const std::string& text : four_point_texts_) {
            auto request = ParseFourPoint(text, terminals.names);
            if (const auto* problem = std::get_if<std::string>(&request)) return usage_error(*problem);
            results.four_point.push_back(std::get<FourPointRequest>(request));
        }

        // 3. The matrix of the grid, or of the drawn shape.
        try {
            if (args_.continuum.Requested()) {
                results.options = args_.continuum.Options();
                // The four-point requests go into the refinement, so each gets its own
                // extrapolated value and error.
                ContinuumOutcome outcome = RefineTerminalMatrix(film, terminals, results.four_point, results.options);
                if (const auto* refusal = std::get_if<TerminalRefusal>(&outcome)) return Refused(*refusal);
                results.continuum = std::get<MatrixContinuum>(std::move(outcome));
                // results.grid is filled on both branches. The terminal names and the first line's
                // R are read from it.
                results.grid = results.continuum->grid;
            } else {
                MatrixOutcome outcome = ComputeTerminalMatrix(film, terminals);
                if (const auto* refusal = std::get_if<TerminalRefusal>(&outcome)) return Refused(*refusal);
                results.grid = std::get<TerminalMatrix>(std::move(outcome));
            }
        } catch (const std::bad_alloc&) {
            // Running out of memory on a large grid is reported as a refusal (exit 1), not as an
            // internal error.
            std::cerr << kProgram << ": out of memory\n";
            return kExitRefused;
        }

        // 4. Standard output: R of the first pair, then the report.
        const double r_first = results.grid.Resistance(0, 1) * results.sheet1;
        // The first line is the grid's R between terminals 0 and 1 even with --continuum. The
        // drawn-shape value goes to the report and to RContinuum.
        std::string report = FormatC("%.17g", r_first) + "\n" + MatrixReport(results);
        // The continuum quantities are set only when a continuum result exists, which matches the
        // will array checked in stage 1.
        Measured measured;
        At(measured, Quantity::R) = r_first;
        if (results.continuum) {
            At(measured, Quantity::RContinuum) = results.Resistance(0, 1);
            At(measured, Quantity::RError) = results.ResistanceError(0, 1);
        }
        const std::vector<CheckOutcome> checked = Evaluate(args_.checks.checks, measured);
        std::vector<std::string> failures;
        // Passing checks join the report. Failing ones are held back and reach standard error only
        // after every file is written, so a failed check never stops an output.
        for (const CheckOutcome& o : checked) {
            if (o.pass) report += OutcomeLine(o) + '\n';
            else failures.push_back(OutcomeLine(o));
        }
        std::string json;
        if (args_.json.Requested()) {
            Json doc = JsonHead("matrix", args_.file, r_first, false, read);
            AddMatrix(doc, results);
            if (!checked.empty()) doc["checks"] = ChecksJson(checked);
            json = JsonText(doc);
        }
        // Standard output gets either the JSON or the text report, never both.
        if (const auto reason = WriteStandardOutput(args_.json.ToStandardOutput() ? json : report))
            return CannotWrite("standard output", *reason);

        // 5. The files.
        if (!csv_.empty())
            if (const auto reason = WriteFileAtomically(csv_, PairsCsv(results))) return CannotWrite(csv_, *reason);
        // The files are written in order: CSV, SPICE, levels, JSON. The first failure stops the
        // later ones, and files already written stay.
        if (!spice_.empty())
            if (const auto reason = WriteFileAtomically(spice_, SpiceSubcircuit(results, SubcircuitName(args_.file), args_.file)))
                return CannotWrite(spice_, *reason);
        // The levels CSV needs a continuum result. LevelsOf scales each level's R like every other
        // resistance.
        if (!args_.continuum.levels.empty() && results.continuum)
            if (const auto reason = WriteFileAtomically(args_.continuum.levels, LevelsCsv(LevelsOf(results))))
                return CannotWrite(args_.continuum.levels, *reason);
        if (args_.json.Requested() && !args_.json.ToStandardOutput())
            if (const auto reason = WriteFileAtomically(args_.json.path, json)) return CannotWrite(args_.json.path, *reason);
        (void)app;

        for (const std::string& line : failures) std::cerr << kProgram << ": " << line << '\n';
        // Refusals and write failures have already returned, so only the checks decide between 0
        // and kExitCheck here.
        return failures.empty() ? 0 : kExitCheck;
    }

private:
    static int Refused(const TerminalRefusal& refusal)
    {
        // TerminalLines keeps the refusal on the one line after the prefix.
        std::cerr << kProgram << ": " << TerminalLines(refusal.Text(Language::English)) << '\n';
        return kExitRefused;
    }

    // The levels for the levels CSV, with R of the first pair for the pastes.
    static RefinementResult LevelsOf(const MatrixResults& results)
    {
        RefinementResult levels;
        // Only the levels are copied; every other field of the result keeps its default.
        levels.levels = results.continuum->levels;
        // The same scaling by sheet1 that MatrixReport applies to each level's R.
        for (RefinementLevel& level : levels.levels) level.r *= results.sheet1;
        return levels;
    }

    RunArguments args_;
    std::string csv_, spice_;
    std::vector<std::string> four_point_texts_;
    CLI::Option* csv_option_ = nullptr;
    CLI::Option* spice_option_ = nullptr;
};

}  // namespace

// The command's only constructor; its options are empty until AddOptions is called on an app.
std::unique_ptr<Subcommand> MakeMatrixCommand() { return std::make_unique<MatrixCommand>(); }

}  // namespace karvento::cli
