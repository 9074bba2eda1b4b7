// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/exact_film.hpp"

namespace karvento {

Film FilmOf(const Arrangement& a, int nx, int ny)
{
    Film film(nx, ny);
    // Every material's conductance is copied, then each cell from a.quad[column][row].
    for (int m = 0; m < kMaterialCount; ++m) film.edge_conductance[static_cast<std::size_t>(m)] = a.edge_conductance[m];
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) film.at(i, j) = a.quad[i][j];
    return film;
}

void SetPastes(Film& film, Extended sheet1, Extended sheet2)
{
    // For example, sheet1 = 100 ohm per square gives 0.005; only the two resistance materials
    // change.
    film.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid1))] = 0.5L / sheet1;
    film.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid2))] = 0.5L / sheet2;
}

Film FilmAtPastes(const Arrangement& a, int nx, int ny)
{
    Film film = FilmOf(a, nx, ny);
    // This runs after FilmOf, overwriting the conductances it copied for these two materials.
    SetPastes(film, a.sheet1, a.sheet2);
    return film;
}

}  // namespace karvento
