// SPDX-License-Identifier: GPL-3.0-or-later
// karvento.trim, karvento.continuum and karvento.matrix: the analyses of
// karvento-cli trim, refine and matrix on the analysis solver.
#include <pybind11/stl.h>

#include <cmath>
#include <new>
#include <optional>
#include <variant>

#include "analysis/shape_sweep.hpp"
#include "analysis/terminal_matrix.hpp"
#include "background.hpp"
#include "cli/analysis_run.hpp"
#include "cli/json_output.hpp"
#include "cli/large_grid.hpp"
#include "cli/matrix_outputs.hpp"
#include "cli/trim_outputs.hpp"
#include "common.hpp"
#include "model/format.hpp"

namespace karvento::python {

namespace {

// Accepts only finite values strictly between 0 and 1. The condition is negated as a whole, so NaN
// is rejected too, because every comparison with NaN is false. For example, 1e-4 passes, while 0,
// 1 and inf raise ValueError with the value printed through %g.
double CheckedTolerance(double tolerance)
{
    if (!(std::isfinite(tolerance) && tolerance > 0.0 && tolerance < 1.0))
        throw py::value_error("tolerance must be a relative error greater than 0 and less than 1, not " +
                              FormatC("%g", tolerance));
    return tolerance;
}

// Runs the analyses of `run` on the arrangement's film (as karvento-cli
// does), handing over the progress and the stop token.
cli::AnalysisRun RunOn(const ArrangementFile& file, cli::AnalysisRun run, std::stop_token stop, ProgressCount& count)
{
    // The large-grid check runs only when the prepared film is not exact. A refusal from it
    // becomes a Refused exception before any analysis starts.
    const Prepared p = Prepare(file);
    if (!p.exact)
        if (const auto refusal = cli::LargeGridRefusal(p.film)) throw Refused(*refusal);
    // A CutError from laying out the cut on this film is rethrown as std::invalid_argument, which
    // pybind11 maps to ValueError when it reaches Python.
    if (run.trim) {
        try {
            run.path = CutPath(p.film, run.trim->cut);
        } catch (const CutError& e) {
            throw std::invalid_argument(e.what());
        }
    }
    // The sheet value of the file is handed to the run as a double.
    run.sheet1 = static_cast<double>(file.sheet1);
    run.stop = stop;
    // The callback captures `count` by reference. It is cleared again before returning, so the
    // returned run holds no reference to the caller's counter.
    run.progress = [&count](int done, int total) { count.Set(done, total); };
    // Any reason returned by the analyses raises Refused, so no partial result is returned.
    if (const auto reason = cli::RunAnalyses(p.film, run)) throw Refused(*reason);
    // A stop request is reported as "cancelled" even when the analyses return without a reason, so
    // results of an interrupted run never reach the caller.
    if (stop.stop_requested()) throw Refused("cancelled");
    run.progress = nullptr;
    return run;
}

// The sweep as a structured array with the columns of the sweep CSV.
py::object SweepArray(const SweepResult& sweep, const ShapeSweepResult* shape)
{
    const py::module_ np = py::module_::import("numpy");
    py::list fields;
    // Step and cell coordinates are int32 columns and the three values are float64. With a shape
    // sweep, the array gets eight columns instead of six.
    for (const char* name : {"step", "x", "y"}) fields.append(py::make_tuple(name, "i4"));
    for (const char* name : {"r", "dr", "jmax"}) fields.append(py::make_tuple(name, "f8"));
    if (shape)
        for (const char* name : {"r_continuum", "r_error"}) fields.append(py::make_tuple(name, "f8"));
    // The array is zero-filled with one record per sweep step, then each record is overwritten
    // below.
    py::object array = np.attr("zeros")(sweep.steps.size(), np.attr("dtype")(fields));
    const double nan = std::nan("");
    for (std::size_t n = 0; n < sweep.steps.size(); ++n) {
        const SweepStep& s = sweep.steps[n];
        py::list row;
        row.append(s.step);
        row.append(s.cell.x);
        row.append(s.cell.y);
        row.append(s.r);
        row.append(s.dr);
        row.append(s.jmax);
        if (shape) {
            // The shape sweep may have fewer steps than the grid sweep, or steps without a value.
            // Both of its columns are then NaN for that row.
            const bool known = n < shape->steps.size() && shape->steps[n].available();
            row.append(known ? shape->steps[n].r : nan);
            row.append(known ? shape->steps[n].error : nan);
        }
        // Numpy assigns a structured record from a tuple, so the list is converted first.
        array[py::int_(n)] = py::tuple(row);
    }
    return array;
}

// All arguments are checked and the run is built before any work starts. The run then executes
// through RunReleased, and the JSON of karvento-cli trim is extended with the sweep array and the
// trimmed arrangement.
py::object Trim(const PyArrangement& a, const std::string& cut, std::optional<double> target_ohm,
                std::optional<double> kerf_um, bool continuum, double tolerance, const py::object& progress)
{
    cli::AnalysisRun run;
    run.trim.emplace();
    try {
        // Cut syntax errors surface as ValueError here, before the film is prepared.
        run.trim->cut = ParseCut(cut);
    } catch (const CutError& e) {
        throw py::value_error(e.what());
    }
    if (target_ohm) {
        if (!(std::isfinite(*target_ohm) && *target_ohm > 0.0))
            throw py::value_error("target_ohm must be a finite resistance greater than 0, not " + FormatC("%g", *target_ohm));
        run.trim->target = target_ohm;
    }
    // The tolerance is checked only when continuum is requested. Without continuum, its value is
    // not looked at.
    if (continuum) run.continuum_options = RefinementOptions{CheckedTolerance(tolerance)};
    if (kerf_um) {
        const ArrangementFile& file = a.file;
        if (!(std::isfinite(*kerf_um) && *kerf_um > 0.0))
            throw py::value_error("kerf_um must be a width greater than 0, not " + FormatC("%g", *kerf_um));
        // A kerf is refused without continuum, since the grid sweep removes whole cells.
        if (!continuum) throw py::value_error("kerf_um needs continuum=True: the sweep of the grid cuts whole cells");
        if (!file.pitch_um) throw py::value_error("kerf_um needs the arrangement's pitch_um");
        // The kerf is measured in cells of the arrangement's pitch. For example, kerf_um 5 with
        // pitch_um 10 gives 0.5, which KerfSplit must accept.
        const double cells = *kerf_um / static_cast<double>(*file.pitch_um);
        if (!KerfSplit(cells))
            throw py::value_error("kerf_um " + FormatC("%g", *kerf_um) +
                                  ": a kerf must take a whole number of parts of a cell split n x n for some n up to " +
                                  std::to_string(kMaxKerfSplit));
        run.trim->kerf_um = kerf_um;
        run.trim->kerf_cells = cells;
    }
    // The lambda captures its own copies of the file and the run, so the background work does not
    // refer to the Python object `a`.
    const ArrangementFile file = a.file;
    const cli::AnalysisRun done = RunReleased<cli::AnalysisRun>(
        [file, run](std::stop_token stop, ProgressCount& count) { return RunOn(file, run, stop, count); }, progress);
    // This pointer is null when no shape sweep was run. The JSON and the array then omit the
    // continuum columns.
    const ShapeSweepResult* shape = done.shape_sweep ? &*done.shape_sweep : nullptr;
    cli::Json json;
    cli::AddSweep(json, *done.trim, *done.sweep, shape);
    // The per-step data is dropped from the JSON because it is returned as the `.sweep` array
    // instead.
    json.erase("steps");
    if (done.continuum) cli::AddContinuum(json, *done.continuum, *done.continuum_options);
    py::object result = ToPython(json);
    result.attr("sweep") = SweepArray(*done.sweep, shape);
    // The trimmed file is parsed again with the large-file limits, which gives an Arrangement
    // object built the same way as any other.
    result.attr("trimmed") = PyArrangement{ParseArrangement(cli::TrimmedFile(file, *done.sweep), "trimmed", kLargeFileLimits)};
    return result;
}

py::object Continuum(const PyArrangement& a, double tolerance, int max_k, const py::object& progress)
{
    cli::AnalysisRun run;
    run.continuum_options = RefinementOptions{CheckedTolerance(tolerance)};
    // A negative max_k is refused, and 0 means no bound on k.
    if (max_k < 0) throw py::value_error("max_k must be 0 (no limit) or a level k = 1, 2, 4, ...");
    run.continuum_options->max_k = max_k;
    const ArrangementFile file = a.file;
    const cli::AnalysisRun done = RunReleased<cli::AnalysisRun>(
        [file, run](std::stop_token stop, ProgressCount& count) { return RunOn(file, run, stop, count); }, progress);
    cli::Json json;
    cli::AddContinuum(json, *done.continuum, *done.continuum_options);
    // The key "unavailable" is added only when the refinement gives no value, and it holds the
    // reason.
    if (const auto reason = cli::ContinuumUnavailable(*done.continuum)) json["unavailable"] = *reason;
    return ToPython(json);
}

py::object Matrix(const PyArrangement& a, const std::vector<std::string>& four_point, bool continuum, double tolerance,
                  const py::object& progress)
{
    const ArrangementFile file = a.file;
    // The film, the terminals and the four-point requests are prepared in the calling thread. A
    // bad terminal name therefore raises ValueError before any solve.
    const Film film = cli::FilmOfFile(file);
    const Terminals terminals = FilmTerminals(film);
    cli::MatrixResults results;
    results.sheet1 = static_cast<double>(file.sheet1);
    for (const std::string& text : four_point) {
        auto request = cli::ParseFourPoint(text, terminals.names);
        if (const auto* problem = std::get_if<std::string>(&request)) throw py::value_error(*problem);
        results.four_point.push_back(std::get<FourPointRequest>(request));
    }
    if (continuum) results.options = RefinementOptions{CheckedTolerance(tolerance)};
    // The worker copies `results` into `r` and returns it, and the returned copy replaces
    // `results`. The progress counter is ignored here.
    results = RunReleased<cli::MatrixResults>(
        [film, terminals, results, continuum](std::stop_token stop, ProgressCount&) {
            cli::MatrixResults r = results;
            if (continuum) {
                // With continuum, the matrix reported in `grid` is the one the refinement carries,
                // not a separate grid solve.
                ContinuumOutcome outcome = RefineTerminalMatrix(film, terminals, r.four_point, r.options, stop);
                if (const auto* refusal = std::get_if<TerminalRefusal>(&outcome))
                    throw Refused(OneLine(refusal->Text(Language::English)));
                r.continuum = std::get<MatrixContinuum>(std::move(outcome));
                r.grid = r.continuum->grid;
            } else {
                // Any refusal from either path is flattened to one line of English text and raised
                // as Refused.
                MatrixOutcome outcome = ComputeTerminalMatrix(film, terminals);
                if (const auto* refusal = std::get_if<TerminalRefusal>(&outcome))
                    throw Refused(OneLine(refusal->Text(Language::English)));
                r.grid = std::get<TerminalMatrix>(std::move(outcome));
            }
            return r;
        },
        progress);
    cli::Json json;
    // The resistance between the first two terminals is scaled by sheet1 into ohms.
    json["r_ohm"] = results.grid.Resistance(0, 1) * results.sheet1;
    cli::AddMatrix(json, results);
    py::object result = ToPython(json);
    const py::ssize_t n = results.size();
    // The three arrays are n × n in the terminals' order, where n is the number of terminals in
    // the results.
    py::array_t<double> g({n, n}), z({n, n}), r({n, n});
    for (py::ssize_t i = 0; i < n; ++i)
        for (py::ssize_t k = 0; k < n; ++k) {
            g.mutable_at(i, k) = results.Conductance(static_cast<int>(i), static_cast<int>(k));
            // The transfer values are scaled by sheet1 into ohms, like r_ohm.
            z.mutable_at(i, k) = results.grid.Z(static_cast<int>(i), static_cast<int>(k)) * results.sheet1;
            // The diagonal is set to 0, since a terminal has no resistance to itself.
            r.mutable_at(i, k) = i == k ? 0.0 : results.Resistance(static_cast<int>(i), static_cast<int>(k));
        }
    result.attr("conductance_s") = g;
    result.attr("transfer_ohm") = z;
    result.attr("resistance_ohm") = r;
    return result;
}

}  // namespace

// Each function takes the arrangement positionally and everything else by keyword only. Tolerance
// defaults to 1e-4, and progress defaults to None.
void BindAnalyses(py::module_& m)
{
    m.def("trim", &Trim, py::arg("a"), py::kw_only(), py::arg("cut"), py::arg("target_ohm") = py::none(),
          py::arg("kerf_um") = py::none(), py::arg("continuum") = false, py::arg("tolerance") = 1e-4,
          py::arg("progress") = py::none(),
          R"doc(A trim sweep on the analysis solver, as karvento-cli trim.

cut: "plunge:X,Y:DIR:LEN", "l:X,Y:DIR:LEN:TURN:LEN2",
"double:X,Y:DIR:LEN:OFFSET" or "serpentine:X,Y:DIR:LEN:PITCH:COUNT" (X, Y
from the bottom left). target_ohm stops at the first step with R >= target.
continuum=True also sweeps the drawn shape (kerf_um wide, one cell by
default) to the tolerance. Returns an object with .sweep (a numpy
structured array with the sweep CSV's columns step, x, y, r, dr, jmax and,
with continuum, r_continuum, r_error), .trimmed (the Arrangement at the end
of the sweep) and the fields of karvento-cli trim --json (r_uncut_ohm,
sweep_end, r_trimmed_ohm, trim, drawn_shape_sweep ...). progress(done,
total) gets the steps done of the path's cells.)doc");
    m.def("continuum", &Continuum, py::arg("a"), py::kw_only(), py::arg("tolerance") = 1e-4, py::arg("max_k") = 0,
          py::arg("progress") = py::none(),
          R"doc(R of the drawn shape rather than of the grid, as karvento-cli refine.

Every cell is split into k x k (k = 1, 2, 4, ...) and the levels'
R extrapolated until the error is within tolerance (relative) or the
memory budget (2 GiB) is reached; max_k bounds k (0: no bound). Returns the
fields of karvento-cli refine --json: r_continuum_ohm, r_error_ohm,
extrapolated, order, refinement_end, levels (k, nodes, r_ohm, seconds) ...
and, when there is no value, unavailable (why). progress(done, None) gets
the levels done; Ctrl+C stops before the next level.)doc");
    m.def("matrix", &Matrix, py::arg("a"), py::kw_only(), py::arg("four_point") = std::vector<std::string>{},
          py::arg("continuum") = false, py::arg("tolerance") = 1e-4, py::arg("progress") = py::none(),
          R"doc(The terminals as a conductance matrix, as karvento-cli matrix.

four_point: requests "I+,I-,V+,V-" by terminal names. Returns the fields of
karvento-cli matrix --json (r_ohm between the first two terminals,
terminals, conductance, resistance, four_point ...) and the arrays
conductance_s, transfer_ohm (the potentials for 1 A into each terminal and
out of '-') and resistance_ohm (each pair with the others floating), in the
terminals' order; with continuum=True the values of the drawn shape.)doc");
}

}  // namespace karvento::python
