/*
 * Builds a Film the size of the arrangement with the default edge conductances, sets material 2's
 * conductance from the arrangement's sheet index, then copies every cell across.
 */
#include "analysis/film_from_arrangement.hpp"

namespace karvento {

Film FilmFromArrangement(const Arrangement& arrangement)
{
    Film film(arrangement.columns, arrangement.rows);
    film.edge_conductance[static_cast<std::size_t>(material_code(Material::Wid2))] = SheetConductance(arrangement.sheet_index);
    for (int i = 0; i < film.columns; ++i)
        for (int j = 0; j < film.rows; ++j) film.at(i, j) = arrangement.at(i, j);
    return film;
}

}  // namespace karvento
