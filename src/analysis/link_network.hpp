// SPDX-License-Identifier: GPL-3.0-or-later
// A network on the corners of a grid whose links carry conductances of their
// own: what a drawing becomes when every cell counts the part of it the
// drawing covers (src/io/coverage.hpp). Corners inside a conductor are that
// conductor's one ideal node; the positive electrode is fed 1 A, the
// negative one is the reference at 0 V, lettered terminals float. Only what
// joins the positive electrode is solved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/film_network.hpp"

namespace karvento {

struct LinkNetwork {
    int columns = 0, rows = 0;  // cells; corners are (columns + 1) × (rows + 1), indexed like Film::corner
    // Per corner: the material code of the conductor it lies in, or 0 (none).
    std::vector<std::uint8_t> conductor;
    // Siemens. across[x + columns·y]: corner (x, y) to (x + 1, y);
    // up[x + (columns + 1)·y]: corner (x, y) to (x, y + 1).
    std::vector<double> across, up;

    LinkNetwork() = default;
    LinkNetwork(int columns, int rows);
    int corner(int x, int y) const { return x + (columns + 1) * y; }
};

struct LinkSolution {
    FilmStatus status = FilmStatus::NotComputed;
    double resistance = 0;   // ohm for 1 A from + to -
    long long unknowns = 0;
    std::size_t bytes = 0;   // most memory the solve held at once
};

// Throws std::bad_alloc when memory runs out.
LinkSolution SolveLinkNetwork(const LinkNetwork& network);

}  // namespace karvento
