// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled part of the karvento package.
#include <pybind11/pybind11.h>

#include "background.hpp"
#include "common.hpp"
#include "model/material.hpp"

namespace py = pybind11;

// Builds the _karvento module. It registers RefusedError as a subclass of Exception, translates
// FileFailure to OSError, exposes the cell characters as MATERIALS, lets each part bind its
// functions and classes, and adds _wait_for_work for the interpreter's exit.
PYBIND11_MODULE(_karvento, m)
{
    using namespace karvento::python;
    m.doc() = "The compiled part of karvento: see help(karvento).";
    py::register_exception<Refused>(m, "RefusedError", PyExc_Exception);
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const FileFailure& e) {
            PyErr_SetString(PyExc_OSError, e.what());
        }
    });
    m.attr("MATERIALS") = karvento::kCellCharacters;
    BindArrangement(m);
    BindSolve(m);
    BindAnalyses(m);
    BindHeat(m);
    BindDrawing(m);
    m.def("_wait_for_work", &WaitForWork, "Waits for the work of cancelled calls to end (at exit).");
}
