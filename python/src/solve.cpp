// SPDX-License-Identifier: GPL-3.0-or-later
// karvento.solve and karvento.density: the resistance, the potentials and
// the current field, as karvento-cli solve and density give them.
#include <pybind11/stl.h>

#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <vector>
#include <cstddef>

#include "analysis/exact_film.hpp"
#include "analysis/film_solver.hpp"
#include "background.hpp"
#include "cli/field_outputs.hpp"
#include "cli/json_output.hpp"
#include "cli/large_grid.hpp"
#include "common.hpp"
#include "model/calculate.hpp"
#include "model/format.hpp"

namespace karvento::python {

namespace {

// The result of solve(): R and the corner potentials.
struct PySolution {
    // Binds karvento.solve and karvento.density, which compute the resistance with the corner
    // potentials or the current field, together with the Solution and Density classes that hold
    // their results. Arguments are checked on the calling thread. The calculation then runs
    // through RunReleased on a copy of the file that Prepare has prepared. The result objects keep
    // the computed arrays, and their properties hand them to Python as read-only numpy views.
    // These views point into the result, keep it alive and are flipped so that row 0 is the top.
    // _exact_seconds times the exact path alone.
    std::string method;
    double r_ohm = 0;
    // For the analysis method this is r_ohm widened, not an 80-bit result.
    Extended r_extended = 0;
    int columns = 0, rows = 0;
    GridGeometry grid;
    // Set only for "exact"; Potentials tells the two methods apart by whether it is null.
    std::unique_ptr<Solution> exact;  // method "exact"
    FilmSolution analysis;           // method "analysis"
};

// The message names both sizes and points to the analysis method, which has no such limit.
std::string ExactTooLarge(const ArrangementFile& file)
{
    return "the exact calculation holds at most 101 x 62 cells, the arrangement has " + std::to_string(file.columns) +
           " x " + std::to_string(file.rows) + ": solve(a, method=\"analysis\")";
}

// The exact calculation of a prepared arrangement; Refused when it refuses.
std::unique_ptr<Solution> CalculateExact(const Prepared& p)
{
    // The workspace lives only for this calculation, while the solution is returned to the caller.
    auto solution = std::make_unique<Solution>();
    const auto workspace = std::make_unique<CalcWorkspace>();
    const CalcOutcome outcome = Calculate(p.arrangement, p.grid, *solution, *workspace);
    // Any outcome other than Success is refused with its English message, joined onto one line.
    if (outcome != CalcOutcome::Success) throw Refused(OneLine(OutcomeMessage(outcome, *solution, Language::English)));
    return solution;
}

PySolution Solve(const PyArrangement& a, const std::string& method, const py::object& progress)
{
    if (method != "exact" && method != "analysis")
        throw py::value_error("method must be \"exact\" or \"analysis\", not \"" + method + "\"");
    const ArrangementFile file = a.file;
    // The size check runs before any thread starts, so an oversized grid raises ValueError at
    // once.
    if (method == "exact" && !cli::FitsExactCalculation(file)) throw py::value_error(ExactTooLarge(file));
    return RunReleased<PySolution>(
        [file, method](std::stop_token, ProgressCount&) {
            const Prepared p = Prepare(file);
            PySolution s;
            s.method = method;
            s.columns = file.columns;
            s.rows = file.rows;
            if (method == "exact") {
                s.grid = p.grid;
                s.exact = CalculateExact(p);
                // PhysicalResistance turns the calculation's r_total into ohms for the
                // arrangement's pastes.
                s.r_extended = PhysicalResistance(p.arrangement, s.exact->r_total);
                s.r_ohm = static_cast<double>(s.r_extended);
                return s;
            }
            // The film is checked for what the analysis solver refuses before the solver runs.
            if (const auto refusal = cli::LargeGridRefusal(p.film)) throw Refused(*refusal);
            s.analysis = SolveFilm(p.film);
            if (s.analysis.status != FilmStatus::Ok) throw Refused(FilmStatusText(s.analysis.status));
            // The analysis resistance is in units of paste 1's ohm per square, so 2.5 at 10 ohm
            // per square gives 25 ohm.
            s.r_ohm = s.analysis.resistance * static_cast<double>(file.sheet1);
            s.r_extended = s.r_ohm;
            return s;
        },
        progress);
}

py::object Potentials(py::object self)
{
    const PySolution& s = self.cast<const PySolution&>();
    const py::ssize_t across = s.columns + 1;
    const py::ssize_t down = s.rows + 1;
    // Row 0 is the top row of corners (y = rows): the view runs backwards
    // through the corner order, which starts at the bottom.
    if (s.exact) {
        // The pointer starts at the leftmost corner of the top corner row, at y = rows.
        const Extended* top = &s.exact->potential[NodeIndex(s.grid, 0, s.rows)];
        const auto size = static_cast<py::ssize_t>(sizeof(Extended));
        // One view row down moves back by one corner row of across values; with self as the base,
        // the Solution stays alive.
        return ReadOnly(py::array(py::dtype("longdouble"), {down, across}, {-across * size, size}, top, self));
    }
    // Corners are stored row by row from the bottom, so the top row starts at (columns + 1) *
    // rows: with 2 columns and 1 row that is index 3, and view row 1 starts at index 0.
    const double* top = s.analysis.potential.data() + (s.columns + 1) * s.rows;
    const auto size = static_cast<py::ssize_t>(sizeof(double));
    return ReadOnly(py::array(py::dtype("float64"), {down, across}, {-across * size, size}, top, self));
}

// The result of density(): the field's arrays and figures.
struct PyDensity {
    double r_ohm = 0;
    cli::FieldFigures figures;
    py::object summary;  // the figures of karvento-cli's JSON
};

// Reads one member of every CellFlow, chosen by its byte offset, as a longdouble array; each
// caller passes the offsetof of a CellFlow member.
py::object FieldArray(py::object self, std::size_t member)
{
    const PyDensity& d = self.cast<const PyDensity&>();
    const CurrentField& f = d.figures.field;
    const auto cell = static_cast<py::ssize_t>(sizeof(CellFlow));
    // Cells are column-major from the bottom; row 0 of the array is the top.
    const auto* top = reinterpret_cast<const char*>(&f.cells[static_cast<std::size_t>(f.rows - 1)]) + member;
    return ReadOnly(py::array(py::dtype("longdouble"), {f.rows, f.columns}, {-cell, cell * f.rows},
                              reinterpret_cast<const Extended*>(top), self));
}

std::optional<double> Milli(std::optional<double> v)
{
    if (v) return *v * 1000.0;
    return std::nullopt;
}

PyDensity Density(const PyArrangement& a, std::optional<double> cell_size_um, std::optional<double> current_a,
                  std::optional<double> voltage_v, std::optional<double> power_w, std::optional<double> tcr1_ppm,
                  std::optional<double> tcr2_ppm, std::optional<double> power_limit, std::optional<double> peak_size_um,
                  const py::object& progress)
{
    const ArrangementFile file = a.file;
    if (!cli::FitsExactCalculation(file)) throw py::value_error(ExactTooLarge(file));
    cli::FigureOptions o;
    o.figures = true;
    o.cell_size_um = cell_size_um;
    const int points = (current_a ? 1 : 0) + (voltage_v ? 1 : 0) + (power_w ? 1 : 0);
    // At most one operating point is allowed, and passing none is accepted.
    if (points > 1) throw py::value_error("give one operating point: current_a, voltage_v or power_w");
    if (current_a) o.operating_point = OperatingPoint{OperatingQuantity::CurrentMilliampere, *Milli(current_a)};
    if (voltage_v) o.operating_point = OperatingPoint{OperatingQuantity::VoltageVolt, *voltage_v};
    if (power_w) o.operating_point = OperatingPoint{OperatingQuantity::PowerMilliwatt, *Milli(power_w)};
    o.tcr1_ppm = tcr1_ppm;
    o.tcr2_ppm = tcr2_ppm;
    o.power_limit_w_per_mm2 = power_limit;
    o.peak_size_um = peak_size_um;
    // The arrangement's cell size stands in for cell_size_um at an operating point.
    if (!o.cell_size_um && o.operating_point && file.pitch_um) o.cell_size_um = static_cast<double>(*file.pitch_um);
    if (const auto problem = cli::CheckFigureOptions(o)) throw py::value_error(*problem);
    PyDensity d = RunReleased<PyDensity>(
        [file, o](std::stop_token stop, ProgressCount&) {
            const Prepared p = Prepare(file);
            // The TCR check needs the film, so it runs on the work thread; std::invalid_argument
            // reaches Python as ValueError.
            if (const auto problem = cli::CheckTcrFor(o, p.film)) throw std::invalid_argument(*problem);
            const auto solution = CalculateExact(p);
            AnalysisResult<cli::FieldFigures> figures =
                cli::ComputeFieldFigures(p.film, CornerPotentials(*solution, p.film), o, file.sheet1, stop);
            if (!figures) {
                // OutOfRange raises ValueError, and any other problem raises RefusedError.
                if (figures.problem() == AnalysisProblem::OutOfRange) throw std::invalid_argument(EnglishText(figures.problem()));
                throw Refused(EnglishText(figures.problem()));
            }
            PyDensity d;
            d.r_ohm = static_cast<double>(PhysicalResistance(p.arrangement, solution->r_total));
            d.figures = *figures;
            return d;
        },
        progress);
    // The summary is built after the work thread has finished, with the GIL held, since it creates
    // Python objects.
    d.summary = ToPython(cli::FiguresJson(d.figures, o));
    return d;
}

// The seconds of the C++ call solve() makes, timed in C++ (for the
// benchmark of the Python call's overhead).
double ExactSeconds(const PyArrangement& a)
{
    // The timing covers only Prepare, the exact calculation and PhysicalResistance, without the
    // Python call around them.
    if (!cli::FitsExactCalculation(a.file)) throw py::value_error(ExactTooLarge(a.file));
    py::gil_scoped_release release;
    const auto start = std::chrono::steady_clock::now();
    const Prepared p = Prepare(a.file);
    const auto solution = CalculateExact(p);
    // Storing into a volatile keeps the resistance computation from being dropped.
    volatile double r = static_cast<double>(PhysicalResistance(p.arrangement, solution->r_total));
    (void)r;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void BindSolve(py::module_& m)
{
    m.def("_exact_seconds", &ExactSeconds, py::arg("a"), "The seconds of the exact calculation solve() runs, timed in C++.");
    py::class_<PySolution>(m, "Solution", "What solve() gives: R and the potentials of the grid corners.")
        .def_readonly("r_ohm", &PySolution::r_ohm, "R between the electrodes for the arrangement's pastes, ohm.")
        .def_property_readonly(
            "r_extended",
            [](const PySolution& s) {
                // A 0-d longdouble array over r_extended; indexing it with an empty tuple gives a
                // numpy.longdouble scalar.
                const py::array value(py::dtype("longdouble"), std::vector<py::ssize_t>{}, std::vector<py::ssize_t>{},
                                      &s.r_extended);
                return value[py::tuple()];
            },
            "R as numpy.longdouble: the exact calculation's 80-bit value.")
        .def_readonly("method", &PySolution::method, "\"exact\" or \"analysis\".")
        .def_property_readonly("potentials", &Potentials,
                               "The potential of every grid corner, volt for 1 A into '+' on the network of paste 1 at "
                               "1 ohm per square (times sheet1_ohm for the pastes), (rows + 1) x (columns + 1), row 0 "
                               "at the top: a read-only view, no copy (numpy.longdouble for the exact calculation; "
                               "float64, NaN where no current flows, for the analysis solver).")
        .def("__repr__", [](const PySolution& s) {
            // %.17g prints enough digits for the double to read back as the same value.
            return "<karvento.Solution " + s.method + " R = " + FormatC("%.17g", s.r_ohm) + " ohm>";
        });
    m.def("solve", &Solve, py::arg("a"), py::kw_only(), py::arg("method") = "exact", py::arg("progress") = py::none(),
          R"doc(R between the electrodes and the potentials: a Solution.

method="exact": the exact calculation (80-bit, at most 101 x 62 cells), as
karvento-cli solve; method="analysis": the analysis solver (ideal
electrodes, open insulator, any size), as karvento-cli solve --large.
RefusedError (the English message of karvento-cli) for an arrangement
without an answer. progress(done, total) is called at most ten times a
second; Ctrl+C raises KeyboardInterrupt.)doc");

    py::class_<PyDensity>(m, "Density", R"doc(What density() gives: the current field and its figures.

j, jx, jy: the current per cell width in A for 1 A into '+' (jx to the right,
jy upwards); power: each cell's power in W at 1 A for the pastes; arrays of
rows x columns (row 0 at the top) of numpy.longdouble, read-only views
without copies. figures: the hot spots, power shares, layout TCR and, at an
operating point, the physical figures with the averaged peak, as the
"figures" of karvento-cli density --json.)doc")
        .def_readonly("r_ohm", &PyDensity::r_ohm, "R between the electrodes, ohm.")
        .def_property_readonly("j", [](py::object self) { return FieldArray(self, offsetof(CellFlow, j)); }, "|J|, A per cell width at 1 A.")
        .def_property_readonly("jx", [](py::object self) { return FieldArray(self, offsetof(CellFlow, jx)); }, "J to the right, A per cell width at 1 A.")
        .def_property_readonly("jy", [](py::object self) { return FieldArray(self, offsetof(CellFlow, jy)); }, "J upwards, A per cell width at 1 A.")
        .def_property_readonly("power", [](py::object self) { return FieldArray(self, offsetof(CellFlow, power)); }, "Power per cell, W at 1 A.")
        .def_readonly("figures", &PyDensity::summary, "The figures, as karvento-cli's JSON names them.");
    m.def("density", &Density, py::arg("a"), py::kw_only(), py::arg("cell_size_um") = py::none(),
          py::arg("current_a") = py::none(), py::arg("voltage_v") = py::none(), py::arg("power_w") = py::none(),
          py::arg("tcr1_ppm") = py::none(), py::arg("tcr2_ppm") = py::none(),
          py::arg("power_limit_w_per_mm2") = py::none(), py::arg("peak_size_um") = py::none(),
          py::arg("progress") = py::none(),
          R"doc(Where the current flows (exact calculation): a Density.

At an operating point (one of current_a, voltage_v, power_w) with a cell
size (cell_size_um, else the arrangement's pitch) the figures also give the
densities in A/mm and W/mm^2 and the hot spot averaged over a square of
peak_size_um (25 um by default). tcr1_ppm, tcr2_ppm give the layout's TCR;
power_limit_w_per_mm2 a pass/fail. ValueError for bad arguments,
RefusedError for an arrangement without an answer.)doc");
}

}  // namespace karvento::python
