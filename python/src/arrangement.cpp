// SPDX-License-Identifier: GPL-3.0-or-later
// karvento.Arrangement: an arrangement file's grid and settings.
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <cmath>
#include <filesystem>
#include <optional>

#include "analysis/terminal_matrix.hpp"
#include "cli/large_grid.hpp"
#include "common.hpp"
#include "model/file_write.hpp"
#include "model/format.hpp"

namespace karvento::python {

namespace {

// Exposes an arrangement file's grid and settings to Python as karvento.Arrangement. Every way in
// ends in the file reader: read() reads a path, from_text() and unpickling parse text, and
// from_array() checks an array, formats it as file text and parses that back, so an Arrangement
// holds only what a file may hold. The properties read the held ArrangementFile; cells is a
// read-only view into the cell storage that keeps the Arrangement alive, while the other arrays
// are new. Reader errors become ValueError throughout.
ArrangementFile Parse(const std::string& text, const std::string& name)
{
    try {
        return ParseArrangement(text, name, kLargeFileLimits);
    } catch (const ArrangementError& e) {
        throw py::value_error(e.what());
    }
}

// The material of an array entry: its material code (0 for '.' … 12 for
// 'H') or the code of its character in files.
std::optional<Material> MaterialOfCode(long long v)
{
    // Values below kMaterialCount are taken as material codes first, so an integer in that range
    // is always a material code and never a character code.
    if (v >= 0 && v < kMaterialCount) return static_cast<Material>(v);
    // Any other value from 1 to 127 is looked up as a file character, such as ord('+'); negative
    // values, values of 128 and up, and characters MaterialOfCharacter does not know give no
    // material.
    if (v > 0 && v < 128) return MaterialOfCharacter(static_cast<char>(v));
    return std::nullopt;
}

// String arrays become one byte per cell and integers are read as material or character codes;
// then the size, each cell, the sheet resistances and the pitch are checked before the grid is
// read back as text.
PyArrangement FromArray(const py::array& input, std::optional<double> pitch_um, double sheet1_ohm, double sheet2_ohm)
{
    // A 1-D or 3-D array is refused before any conversion.
    if (input.ndim() != 2) throw py::value_error("cells must be a 2-D array (rows x columns), not " + std::to_string(input.ndim()) + "-D");
    const py::module_ np = py::module_::import("numpy");
    py::array codes = input;
    const char kind = input.dtype().kind();
    // Kind 'U' is a str array and 'S' a bytes array; both are read as characters.
    if (kind == 'U' || kind == 'S') {
        // One character per cell: as bytes, each byte its code.
        try {
            // Casting to "S1" keeps one byte per cell, and the uint8 view turns each byte into its
            // character code, so ['+', '1'] becomes [43, 49]; if numpy refuses the conversion, the
            // error becomes ValueError.
            codes = np.attr("asarray")(input, "S1").attr("view")(np.attr("uint8"));
        } catch (const py::error_already_set&) {
            throw py::value_error("cells must hold one of the characters .+-12ABCDEFGH per cell");
        }
    } else if (kind != 'i' && kind != 'u') {
        throw py::value_error("cells must be characters (.+-12ABCDEFGH) or their codes, not an array of " +
                              std::string(py::str(input.dtype())));
    }
    // forcecast with c_style gives row-major long long values, so v[k] below walks row by row with
    // k = row * columns + column.
    const py::array_t<long long, py::array::c_style | py::array::forcecast> values(codes);
    // The file starts default-constructed: only the size, cells, sheets and pitch are set here,
    // and raster and lines keep their defaults.
    ArrangementFile file;
    file.rows = static_cast<int>(values.shape(0));
    file.columns = static_cast<int>(values.shape(1));
    // The limit is checked against the array's own shape, before any cell is read.
    if (values.shape(0) > kLargeFileLimits.rows || values.shape(1) > kLargeFileLimits.columns)
        throw py::value_error("cells: at most " + std::to_string(kLargeFileLimits.columns) + " x " +
                              std::to_string(kLargeFileLimits.rows) + " cells");
    // A 0 x N or N x 0 array has no cell and is refused.
    if (file.rows == 0 || file.columns == 0) throw py::value_error("cells: the array has no cell");
    const long long* v = values.data();
    file.cells.reserve(static_cast<std::size_t>(values.size()));
    for (py::ssize_t k = 0; k < values.size(); ++k) {
        const auto m = MaterialOfCode(v[k]);
        if (!m)
            throw py::value_error("cells: " + std::to_string(v[k]) + " at row " + std::to_string(k / file.columns) +
                                  ", column " + std::to_string(k % file.columns) +
                                  " is no cell (.+-12ABCDEFGH or the codes 0 to 12)");
        file.cells.push_back(*m);
    }
    // NaN and infinities get their own message, before the range checks below.
    if (!std::isfinite(sheet1_ohm) || !std::isfinite(sheet2_ohm))
        throw py::value_error("sheet1_ohm and sheet2_ohm must be finite");
    // Each problem gets a message that gives the allowed range and the value passed; for Ratio it
    // gives the quotient sheet2_ohm / sheet1_ohm, which is 20 for sheet1 0.5 and sheet2 10.
    if (const auto problem = CheckSheetResistances(sheet1_ohm, sheet2_ohm)) {
        switch (*problem) {
        case SheetProblem::Sheet1Range: throw py::value_error("sheet1_ohm must be from 1e-6 to 1e12 ohm per square, not " + FormatC("%g", sheet1_ohm));
        case SheetProblem::Sheet2Range: throw py::value_error("sheet2_ohm must be from 1e-6 to 1e12 ohm per square, not " + FormatC("%g", sheet2_ohm));
        case SheetProblem::Ratio: throw py::value_error("sheet2_ohm must be from 1e-6 to 1e6 times sheet1_ohm, not " + FormatC("%g", sheet2_ohm / sheet1_ohm) + " times");
        }
    }
    file.sheet1 = sheet1_ohm;
    file.sheet2 = sheet2_ohm;
    if (pitch_um) {
        if (!PitchAllowed(*pitch_um))
            throw py::value_error("pitch_um must be from 0.001 to 1000000 micrometres, not " + FormatC("%g", *pitch_um));
        file.pitch_um = *pitch_um;
    }
    // Through the file reader: the pastes are checked as in a file.
    return PyArrangement{Parse(FormatArrangementFile(file), "cells")};
}

// None when the arrangement has no pitch, else the pitch as a Python float.
py::object PitchOf(const PyArrangement& a)
{
    if (!a.file.pitch_um) return py::none();
    return py::float_(static_cast<double>(*a.file.pitch_um));
}

}  // namespace

void BindArrangement(py::module_& m)
{
    py::class_<PyArrangement>(m, "Arrangement", R"doc(An arrangement: a grid of cells, each one material, and its settings.

Cells are the characters of arrangement files: '.' insulator, '+' and '-'
the electrodes, '1' and '2' the two resistance pastes, 'A' … 'H' lettered
terminals. Row 0 of every array is the top row, as in the file; cell
coordinates (x, y) of cuts and hot spots count from the bottom left.
An Arrangement pickles to its file text.)doc")
        .def_static(
            "read",
            [](const std::filesystem::path& path) {
                // A missing path raises Python's FileNotFoundError with errno 2 and the path,
                // rather than a ValueError from the reader.
                if (!std::filesystem::exists(path)) {
                    PyErr_SetObject(PyExc_FileNotFoundError,
                                    py::make_tuple(2, "No such file or directory", path.string()).ptr());
                    throw py::error_already_set();
                }
                try {
                    // The reader is bounded by kLargeFileLimits, the same limits that from_array
                    // checks.
                    return PyArrangement{ReadArrangementFile(path.string(), kLargeFileLimits)};
                } catch (const ArrangementError& e) {
                    throw py::value_error(e.what());
                }
            },
            py::arg("path"),
            "Reads an arrangement file (.kvt). ValueError names the line and column of what is wrong; "
            "FileNotFoundError when there is no such file.")
        .def_static(
            "from_text", [](const std::string& text) { return PyArrangement{Parse(text, "text")}; }, py::arg("text"),
            "The arrangement of an arrangement file's text.")
        .def_static("from_array", &FromArray, py::arg("cells"), py::kw_only(), py::arg("pitch_um") = py::none(),
                    py::arg("sheet1_ohm") = 1.0, py::arg("sheet2_ohm") = 10.0,
                    R"doc(An arrangement from a 2-D array, row 0 the top row.

cells: the file characters ('.', '+', '-', '1', '2', 'A' … 'H') as a str or
bytes array, or integers: their material codes (0 to 12, the index in
karvento.MATERIALS) or their character codes (ord('+') …).
pitch_um: the side of a cell in micrometres (None: the file gives none,
100 um where one is needed); sheet1_ohm, sheet2_ohm: the pastes in ohm per
square. ValueError for anything an arrangement file may not hold.)doc")
        .def(
            "write",
            [](const PyArrangement& a, const std::filesystem::path& path) {
                // WriteFileAtomically returns a reason only when writing fails; FileFailure
                // carries it, and the module's translator raises it as OSError.
                if (const auto reason = WriteFileAtomically(path.string(), FormatArrangementFile(a.file)))
                    throw FileFailure("cannot write " + path.string() + ": " + *reason);
            },
            py::arg("path"),
            "Writes the arrangement file, whole or not at all (OSError when it cannot be written).")
        .def_property_readonly(
            "text", [](const PyArrangement& a) { return FormatArrangementFile(a.file); },
            "The text of the arrangement file.")
        .def_property_readonly(
            "cells",
            [](py::object self) {
                // self is taken as a Python object so that it can be the view's base.
                const PyArrangement& a = self.cast<const PyArrangement&>();
                // The strides of columns bytes per row and one byte per cell read each Material as
                // a single byte, with row 0 at the start of the storage.
                const auto* data = reinterpret_cast<const std::uint8_t*>(a.file.cells.data());
                // With self as the base, the Arrangement, and with it the cell storage, stays
                // alive as long as the view does.
                py::array_t<std::uint8_t> view({a.file.rows, a.file.columns},
                                               {static_cast<py::ssize_t>(a.file.columns), py::ssize_t{1}}, data, self);
                // Clearing the writeable flag stops Python code from changing the cells under the
                // arrangement.
                py::detail::array_proxy(view.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
                return view;
            },
            "The material codes of the cells (rows x columns, row 0 at the top; karvento.MATERIALS[code] is "
            "the character): a read-only view, no copy.")
        .def_property_readonly(
            "characters",
            [](const PyArrangement& a) {
                // The new array is filled in storage order, which matches its own row-major order.
                py::array_t<std::uint8_t> bytes({a.file.rows, a.file.columns});
                auto* out = bytes.mutable_data();
                for (std::size_t k = 0; k < a.file.cells.size(); ++k)
                    out[k] = static_cast<std::uint8_t>(CellCharacter(a.file.cells[k]));
                // Viewing the bytes as "S1" and converting them to "U1" gives a str array of one
                // character per cell.
                return bytes.attr("view")("S1").attr("astype")("U1");
            },
            "The cells as their file characters (rows x columns, a new str array).")
        .def_property_readonly("columns", [](const PyArrangement& a) { return a.file.columns; }, "Cells across.")
        .def_property_readonly("rows", [](const PyArrangement& a) { return a.file.rows; }, "Cells down.")
        .def_property_readonly("shape", [](const PyArrangement& a) { return py::make_tuple(a.file.rows, a.file.columns); },
                               "(rows, columns), as the shape of cells.")
        .def_property_readonly("pitch_um", &PitchOf,
                               "The side of a cell in micrometres, or None when the arrangement gives none.")
        .def_property_readonly(
            "sheet1_ohm", [](const PyArrangement& a) { return static_cast<double>(a.file.sheet1); },
            "Sheet resistance of paste 1 ('1'), ohm per square.")
        .def_property_readonly(
            "sheet2_ohm", [](const PyArrangement& a) { return static_cast<double>(a.file.sheet2); },
            "Sheet resistance of paste 2 ('2'), ohm per square.")
        .def_property_readonly(
            "exact", [](const PyArrangement& a) { return cli::FitsExactCalculation(a.file); },
            "Whether the exact calculation holds the grid (at most 101 x 62 cells).")
        .def_property_readonly(
            "terminals", [](const PyArrangement& a) { return FilmTerminals(cli::FilmOfFile(a.file)).names; },
            "The names of the terminals: '+' and '-' where present, then the letters, as matrix() orders them.")
        .def("__eq__", [](const PyArrangement& a, const PyArrangement& b) {
            // Every setting is compared, raster and lines too, and the sheet values are compared
            // exactly, so 10 and 10.0000001 differ.
            return a.file.columns == b.file.columns && a.file.rows == b.file.rows && a.file.cells == b.file.cells &&
                   a.file.sheet1 == b.file.sheet1 && a.file.sheet2 == b.file.sheet2 && a.file.pitch_um == b.file.pitch_um &&
                   a.file.raster == b.file.raster && a.file.lines == b.file.lines;
        })
        .def("__repr__",
             [](const PyArrangement& a) {
                 // The size reads columns x rows, across first.
                 std::string text = "<karvento.Arrangement " + std::to_string(a.file.columns) + " x " +
                                    std::to_string(a.file.rows) + " cells, sheet1 " +
                                    FormatC("%.6Lg", a.file.sheet1) + " ohm, sheet2 " + FormatC("%.6Lg", a.file.sheet2) + " ohm";
                 if (a.file.pitch_um) text += ", pitch " + FormatC("%.6Lg", *a.file.pitch_um) + " um";
                 return text + ">";
             })
        .def(py::pickle([](const PyArrangement& a) { return py::make_tuple(FormatArrangementFile(a.file)); },
                        [](const py::tuple& state) {
                            // Unpickling reads the text back through the file reader, so a damaged
                            // state raises ValueError naming "pickle".
                            return PyArrangement{Parse(state[0].cast<std::string>(), "pickle")};
                        }));
}

}  // namespace karvento::python
