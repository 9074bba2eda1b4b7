// SPDX-License-Identifier: GPL-3.0-or-later
// The arrangement as the analyses see it: a grid of columns × rows cells of
// film, each of one material, and the conductance of one of the four edge
// resistors that stand for a cell of each material (1 / (2·R_sheet)).
//
// Cell (i, j): column i from the left, row j from the bottom, both from 0.
// Grid corner (x, y), x = 0..columns, y = 0..rows, has the corner index
// x + (columns + 1)·y; a vector of corner potentials uses that index.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "model/material.hpp"

namespace karvento {

struct Film {
    int columns = 0;
    int rows = 0;
    std::vector<Material> cells;  // column-major: cell (i, j) at i·rows + j
    // Edge conductance per material, in siemens; the defaults are those of
    // the exact calculation with R_Fläche 2 = 10 ohm.
    std::array<Extended, kMaterialCount> edge_conductance = kStartupEdgeConductance;

    Film() = default;
    Film(int columns, int rows, Material fill = Material::Iso)
        : columns(columns), rows(rows), cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), fill)
    {
    }

    Material at(int i, int j) const { return cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(j)]; }
    Material& at(int i, int j) { return cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(j)]; }
    bool inside(int i, int j) const { return i >= 0 && j >= 0 && i < columns && j < rows; }

    int corner_count() const { return (columns + 1) * (rows + 1); }
    int corner(int x, int y) const { return x + (columns + 1) * y; }

    // Sheet resistance of material m in ohm per square.
    Extended sheet_resistance(Material m) const { return 0.5L / edge_conductance[static_cast<std::size_t>(material_code(m))]; }

    friend bool operator==(const Film&, const Film&) = default;
};

// The film mirrored at its diagonal: cell (i, j) becomes (j, i).
inline Film Transposed(const Film& film)
{
    Film out = film;
    out.columns = film.rows;
    out.rows = film.columns;
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) out.at(j, i) = film.at(i, j);
    return out;
}

}  // namespace karvento
