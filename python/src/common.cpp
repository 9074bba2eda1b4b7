// SPDX-License-Identifier: GPL-3.0-or-later
#include "common.hpp"

#include "analysis/exact_film.hpp"
#include "cli/large_grid.hpp"

namespace karvento::python {

// Prepares an arrangement for the analyses and turns results into forms Python reads. Prepare
// first asks whether the file fits the exact calculation: if it does, it builds the arrangement,
// its grid geometry and the film on that grid; if not, it builds only the film of the file.
// OneLine and ToPython shape refusal messages and JSON for Python.
Prepared Prepare(const ArrangementFile& file)
{
    Prepared p;
    p.exact = cli::FitsExactCalculation(file);
    if (p.exact) {
        p.arrangement = ToArrangement(file);
        p.grid = GeometryForGrid(file.columns, file.rows, file.raster);
        p.film = FilmOf(p.arrangement, p.grid.nx, p.grid.ny);
    } else {
        p.film = cli::FilmOfFile(file);
    }
    return p;
}

std::string OneLine(const std::string& message)
{
    std::string joined;
    for (const char c : message) {
        // Each CR or LF becomes one space, unless the text so far is empty or already ends in a
        // space, so "a\r\nb" gives "a b" and a leading break adds nothing.
        if (c != '\r' && c != '\n') joined += c;
        else if (!joined.empty() && joined.back() != ' ') joined += ' ';
    }
    while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    return joined;
}

py::object ToPython(const cli::Json& json)
{
    switch (json.type()) {
    case cli::Json::value_t::null: return py::none();
    case cli::Json::value_t::boolean: return py::bool_(json.get<bool>());
    case cli::Json::value_t::number_integer: return py::int_(json.get<long long>());
    case cli::Json::value_t::number_unsigned: return py::int_(json.get<unsigned long long>());
    case cli::Json::value_t::number_float: return py::float_(json.get<double>());
    case cli::Json::value_t::string: return py::str(json.get<std::string>());
    case cli::Json::value_t::array: {
        py::list list;
        for (const auto& item : json) list.append(ToPython(item));
        return std::move(list);
    }
    case cli::Json::value_t::object: {
        py::dict fields;
        for (const auto& [key, value] : json.items()) fields[py::str(key)] = ToPython(value);
        // A JSON object becomes a types.SimpleNamespace built from its keys as keyword arguments,
        // so its fields are read as attributes.
        return py::module_::import("types").attr("SimpleNamespace")(**fields);
    }
    default: return py::none();
    }
}

}  // namespace karvento::python
