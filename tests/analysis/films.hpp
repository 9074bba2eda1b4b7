// SPDX-License-Identifier: GPL-3.0-or-later
// Small arrangements for the tests of the analyses.
#pragma once

#include "analysis/film.hpp"

namespace karvento::testing {

// Paints the cells (i0..i1, j0..j1), both ends included.
inline void Fill(Film& film, int i0, int j0, int i1, int j1, Material m)
{
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) film.at(i, j) = m;
}

// A straight strip of `length` × `height` cells of m between a Plus column on
// its left and a Minus column on its right, on a grid just as large.
inline Film Strip(int length, int height, Material m = Material::Wid1)
{
    Film film(length + 2, height, m);
    Fill(film, 0, 0, 0, height - 1, Material::Plus);
    Fill(film, length + 1, 0, length + 1, height - 1, Material::Minus);
    return film;
}

// The film mirrored left to right and/or bottom to top.
inline Film Mirrored(const Film& film, bool left_right, bool bottom_top)
{
    Film out = film;
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j)
            out.at(left_right ? film.columns - 1 - i : i, bottom_top ? film.rows - 1 - j : j) = film.at(i, j);
    return out;
}

// Edge conductance for a sheet resistance in ohm per square.
inline Extended EdgeConductance(Extended sheet_resistance) { return 0.5L / sheet_resistance; }

}  // namespace karvento::testing
