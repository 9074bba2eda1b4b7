// A Film from an arrangement file's contents: its cells and the edge
// conductances of its materials (material 2 from the file's rsheet2).
#pragma once

#include "analysis/film.hpp"
#include "model/arrangement_file.hpp"

namespace karvento {

Film FilmFromArrangement(const Arrangement& arrangement);

}  // namespace karvento
