// SPDX-License-Identifier: GPL-3.0-or-later
// karvento.heat: self-heating at a drive, as karvento-cli heat gives it.
#include <pybind11/stl.h>

#include <optional>

#include "analysis/exact_film.hpp"
#include "background.hpp"
#include "cli/heat_outputs.hpp"
#include "cli/large_grid.hpp"
#include "common.hpp"

namespace karvento::python {

namespace {

// Runs the self-heating analysis for karvento.heat and returns its JSON fields along with a
// per-cell temperature array. The arrangement's size, the single drive, the substrate and TCR
// input and the zone are all checked on the calling thread. cli::RunHeat then runs on the film at
// the pastes through RunReleased, which hands back a PyHeat holding the run. The PyHeat stays in a
// shared_ptr, so the temperature array can point into its steady state without a copy.
struct PyHeat {
    cli::HeatRun run;
    int columns = 0, rows = 0;
    py::object summary;
};

py::object Heat(const PyArrangement& a, std::optional<double> current_a, std::optional<double> voltage_v,
                std::optional<double> power_w, std::optional<double> pitch_um, std::optional<double> tcr1_ppm,
                std::optional<double> tcr2_ppm, double substrate_k, double thickness_um, double heat_transfer,
                double ambient_c, double reference_c, std::optional<std::string> zone, const py::object& progress)
{
    // The file is copied so that the work thread owns its own grid, independent of the Python
    // object.
    const ArrangementFile file = a.file;
    if (!cli::FitsExactCalculation(file))
        throw py::value_error("self-heating runs on the exact calculation's grid, at most 101 x 62 cells");
    // Exactly one drive is allowed: passing none, or two or more, raises ValueError.
    const int points = (current_a ? 1 : 0) + (voltage_v ? 1 : 0) + (power_w ? 1 : 0);
    if (points != 1) throw py::value_error("heat needs one drive: current_a, voltage_v or power_w");
    cli::HeatRun run;
    cli::HeatRequest& r = run.request;
    // Amperes and watts are passed on in milli-units, so current_a=0.02 becomes 20 mA.
    if (current_a) r.drive = {OperatingQuantity::CurrentMilliampere, *current_a * 1000.0};
    if (voltage_v) r.drive = {OperatingQuantity::VoltageVolt, *voltage_v};
    if (power_w) r.drive = {OperatingQuantity::PowerMilliwatt, *power_w * 1000.0};
    if (const auto problem = CheckDrive(r.drive)) throw py::value_error(EnglishText(*problem));
    // The cell size comes from pitch_um, else from the arrangement's pitch, else from
    // kStartupPitchUm.
    r.input.cell_size_um = pitch_um ? *pitch_um
                                    : file.pitch_um ? static_cast<double>(*file.pitch_um) : static_cast<double>(kStartupPitchUm);
    r.input.substrate = {substrate_k, thickness_um, heat_transfer, ambient_c};
    r.input.reference_c = reference_c;
    r.input.tcr = {tcr1_ppm.value_or(0.0), tcr2_ppm.value_or(0.0)};
    if (const auto problem = CheckHeatInput(r.input)) throw py::value_error(EnglishText(*problem));
    if (zone) {
        r.zone = cli::ParseZone(*zone);
        // A zone that ParseZone cannot read raises ValueError that quotes it.
        if (!r.zone) throw py::value_error("zone \"" + *zone + "\" is not X0,Y0:X1,Y1 (cells, from 0)");
    }
    auto done = std::make_shared<PyHeat>(RunReleased<PyHeat>(
        [file, run](std::stop_token stop, ProgressCount&) {
            PyHeat h;
            h.run = run;
            h.run.stop = stop;
            h.columns = file.columns;
            h.rows = file.rows;
            const Arrangement arrangement = ToArrangement(file);
            const Film film = FilmAtPastes(arrangement, file.columns, file.rows);
            if (const auto refused = cli::RunHeat(film, h.run)) {
                // A refusal with exit code 2 becomes std::invalid_argument, which pybind11 raises
                // as ValueError; any other refusal raises RefusedError.
                if (refused->exit_code == 2) throw std::invalid_argument(refused->reason);
                throw Refused(refused->reason);
            }
            // A run that ends in thermal runaway is refused with the line RunawayLine writes.
            if (h.run.runaway()) throw Refused(cli::RunawayLine(h.run));
            return h;
        },
        progress));
    cli::Json json;
    cli::AddHeat(json, done->run);
    py::object result = ToPython(json);
    // The temperature of every cell, row 0 at the top: a view of the steady
    // state kept alive by a capsule that owns it.
    const std::vector<double>& t = done->run.result.state->temperature_c;
    // The capsule owns its own copy of the shared_ptr, so the PyHeat lives until the temperature
    // array is freed.
    const py::capsule owner(new std::shared_ptr<PyHeat>(done),
                            [](void* p) { delete static_cast<std::shared_ptr<PyHeat>*>(p); });
    const auto size = static_cast<py::ssize_t>(sizeof(double));
    // Temperatures are stored column by column, each from the bottom: one view row down steps one
    // double back, and one column right steps rows doubles. With 3 rows, [0][0] is t[2], [2][0] is
    // t[0] and [0][1] is t[5].
    py::array temperature(py::dtype("float64"), {done->rows, done->columns}, {-size, size * done->rows},
                          t.data() + (done->rows - 1), owner);
    // The array is read-only, so the computed steady state cannot be changed from Python.
    py::detail::array_proxy(temperature.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    result.attr("temperature_c") = temperature;
    return result;
}

}  // namespace

void BindHeat(py::module_& m)
{
    m.def("heat", &Heat, py::arg("a"), py::kw_only(), py::arg("current_a") = py::none(), py::arg("voltage_v") = py::none(),
          py::arg("power_w") = py::none(), py::arg("pitch_um") = py::none(), py::arg("tcr1_ppm") = py::none(),
          py::arg("tcr2_ppm") = py::none(), py::arg("substrate_k_w_per_mk") = 24.0,
          py::arg("substrate_thickness_um") = 635.0, py::arg("heat_transfer_w_per_m2k") = 20.0,
          py::arg("ambient_c") = 25.0, py::arg("reference_c") = 25.0, py::arg("zone") = py::none(),
          py::arg("progress") = py::none(),
          R"doc(Self-heating: the coupled steady state at a drive, as karvento-cli heat.

One drive: current_a, voltage_v or power_w. The substrate (96 % alumina,
25.4 mm x 25.4 mm, 0.635 mm, the drawing centred, in free air with
heat_transfer_w_per_m2k of both faces together) carries the heat; each paste's sheet resistance follows
its temperature with tcr1_ppm, tcr2_ppm (ppm/K, from reference_c). pitch_um
is the side of a cell (default: the arrangement's, else 100 um); zone
"X0,Y0:X1,Y1" adds a zone's temperatures. Returns the fields of
karvento-cli heat --json (r_cold_ohm, r_hot_ohm, t_max_c, t_mean_c,
uniformity, ...) and temperature_c, the temperature of every cell (rows x
columns, row 0 at the top, a read-only view). RefusedError at thermal
runaway (the message names the largest stable drive).)doc");
}

}  // namespace karvento::python
