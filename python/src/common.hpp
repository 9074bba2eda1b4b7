// SPDX-License-Identifier: GPL-3.0-or-later
// What the bindings share: the arrangement as Python holds it, the
// exceptions Python sees, and the results as Python objects.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

#include "analysis/film.hpp"
#include "cli/json_output.hpp"
#include "model/arrangement.hpp"
#include "model/arrangement_file.hpp"
#include "model/grid_geometry.hpp"

namespace karvento::python {

namespace py = pybind11;

// karvento.RefusedError: the arrangement has no answer (the catalogue's
// English message, on one line).
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// OSError: a file that could not be written, or read.
class FileFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arrangement of a Python Arrangement: a file's grid and settings, of
// any size a file may have.
struct PyArrangement {
    ArrangementFile file;
};

// The arrangement prepared for the analyses as karvento-cli prepares a file:
// on the exact calculation's grid when it fits, else as a film alone.
struct Prepared {
    bool exact = false;
    Arrangement arrangement;  // with exact
    GridGeometry grid;        // with exact
    Film film;
};
Prepared Prepare(const ArrangementFile& file);

// A refusal message on one line: the catalogue marks line breaks with "\r".
std::string OneLine(const std::string& message);

// The JSON of karvento-cli as Python objects: objects become
// types.SimpleNamespace (nested), arrays lists, null None.
py::object ToPython(const cli::Json& json);

// The array, no longer writeable (a view of results that stay as computed).
inline py::array ReadOnly(py::array array)
{
    py::detail::array_proxy(array.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return array;
}

// The binding of each part.
void BindArrangement(py::module_& m);
void BindSolve(py::module_& m);
void BindAnalyses(py::module_& m);
void BindHeat(py::module_& m);
void BindDrawing(py::module_& m);

}  // namespace karvento::python
