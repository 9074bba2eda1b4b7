// SPDX-License-Identifier: GPL-3.0-or-later
// karvento.import_drawing: a DXF drawing rasterised into an arrangement, as
// karvento-cli import does it.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <map>
#include <optional>

#include "cli/drawing_arguments.hpp"
#include "common.hpp"

namespace karvento::python {

namespace {

// Imports a DXF drawing as a karvento.Arrangement through the command line's import path. The
// keyword arguments are turned into cli::DrawingArguments, cli::ImportForRun runs with the GIL
// released, and the file it imports is returned. A missing path raises FileNotFoundError, and any
// problem that ImportForRun reports raises ValueError.
PyArrangement ImportDrawing(const std::filesystem::path& path, std::optional<double> pitch_um,
                            const std::map<std::string, std::string>& mapping, std::optional<std::string> priority,
                            std::optional<std::string> units, std::optional<double> pixel_um)
{
    if (!std::filesystem::exists(path)) {
        PyErr_SetObject(PyExc_FileNotFoundError, py::make_tuple(2, "No such file or directory", path.string()).ptr());
        throw py::error_already_set();
    }
    cli::DrawingArguments args;
    // Options left as None are passed on as 0.0 or as an empty string.
    args.pitch = pitch_um.value_or(0.0);
    args.pixel = pixel_um.value_or(0.0);
    args.units = units.value_or("");
    args.priority = priority.value_or("");
    // Each mapping entry becomes a "KEY=MATERIAL" string, and std::map hands them over sorted by
    // layer name.
    for (const auto& [key, material] : mapping) args.maps.push_back(key + "=" + material);
    Imported imported;
    // SVG drawings and pictures are read by the program's Qt module, which
    // is found beside karvento-cli: from Python the DXF reader alone works.
    char program[] = "python3";
    std::optional<std::string> problem;
    {
        // The import touches no Python object, so other Python threads may run meanwhile.
        py::gil_scoped_release release;
        problem = cli::ImportForRun(path.string(), args, program, imported);
    }
    // The problem text is raised unchanged as ValueError.
    if (problem) throw py::value_error(*problem);
    return PyArrangement{imported.file};
}

}  // namespace

void BindDrawing(py::module_& m)
{
    // Every option after path is keyword-only, and mapping defaults to empty.
    m.def("import_drawing", &ImportDrawing, py::arg("path"), py::kw_only(), py::arg("pitch_um") = py::none(),
          py::arg("mapping") = std::map<std::string, std::string>{}, py::arg("priority") = py::none(),
          py::arg("units") = py::none(), py::arg("pixel_um") = py::none(),
          R"doc(A DXF drawing rasterised into an Arrangement, as karvento-cli import.

mapping: {layer: material} with the materials '.', '+', '-', '1', '2' ('*'
for every other layer); pitch_um: the cell size (a drawing this program
exported carries it); priority: "KEY,KEY,..." painted on top, the topmost
first; units: "mm", "cm", "um", "inch" or "mil" instead of the file's.
ValueError names what cannot be read or mapped. SVG drawings and pictures
need karvento-cli import (the reader of the build with Qt).)doc");
}

}  // namespace karvento::python
