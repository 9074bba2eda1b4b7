// SPDX-License-Identifier: GPL-3.0-or-later
// Films for the tests, drawn as in an arrangement file: rows top first,
// '.' insulator, '+' and '-' the electrodes, '1' and '2' the materials.
#pragma once

#include <string>
#include <vector>

#include "analysis/exact_film.hpp"
#include "analysis/film.hpp"
#include "model/arrangement_file.hpp"

namespace karvento::testing {

inline Film Picture(const std::vector<std::string>& rows_top_first)
{
    std::string text;
    for (const std::string& row : rows_top_first) text += row + "\n";
    const ArrangementFile file = ParseArrangement(text, "picture");
    return FilmOf(ToArrangement(file), file.columns, file.rows);
}

// Sheet resistance of material 2 in ohm per square.
inline void SetSheet2(Film& film, double ohm)
{
    film.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid2))] = 0.5L / static_cast<long double>(ohm);
}

}  // namespace karvento::testing
