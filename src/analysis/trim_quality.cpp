// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/trim_quality.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "analysis/averaged_peak.hpp"
#include "analysis/film_network.hpp"

namespace karvento {

FlowFigures FlowFiguresOf(const Film& film, const std::vector<double>& u, double side_cells)
{
    // Sums in long double: a full-size film adds up 10⁵ terms.
    long double j2 = 0.0L, j4 = 0.0L;
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            const Material m = film.at(i, j);
            if (!IsResistive(m)) continue;
            const auto ll = static_cast<std::size_t>(film.corner(i, j));
            const auto ul = static_cast<std::size_t>(film.corner(i, j + 1));
            const double bottom = u[ll] - u[ll + 1], right = u[ll + 1] - u[ul + 1], top = u[ul] - u[ul + 1],
                         left = u[ll] - u[ul];
            if (!std::isfinite(bottom + right + top + left)) continue;
            const double g = SideConductance(film, m);
            if (!(g > 0)) continue;
            // Power over the sheet resistance 1 / (2g): ∫|J|² over the cell.
            const long double cell = 2.0L * g * g * (bottom * bottom + right * right + top * top + left * left);
            j2 += cell;
            j4 += cell * cell;
        }
    }
    FlowFigures figures;
    if (!(j4 > 0)) return figures;
    figures.a_eff = static_cast<double>(j2 * j2 / j4);
    figures.tip_power = LargestSquareMeans(film, u, side_cells).power;
    return figures;
}

double NoiseRiseDb(double a_eff_before, double a_eff_now) { return 10.0 * std::log10(a_eff_before / a_eff_now); }

std::vector<double> CutDepths(const Film& film, const std::vector<CutCell>& path, Direction direction)
{
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    // The run of film along the plunges' axis through (x, y): its first cell
    // and its length.
    const auto run = [&](int x, int y) {
        const auto film_at = [&](int s) {
            const int i = vertical ? x : s, j = vertical ? s : y;
            return film.inside(i, j) && IsResistive(film.at(i, j));
        };
        int a = vertical ? y : x, b = a;
        while (film_at(a - 1)) --a;
        while (film_at(b + 1)) ++b;
        return std::pair<int, int>{a, b - a + 1};
    };
    std::map<std::pair<int, int>, int> cut;  // (line, first cell of the run) → cells cut in it
    std::vector<double> depths;
    depths.reserve(path.size());
    double deepest = 0;
    for (const CutCell& c : path) {
        if (film.inside(c.x, c.y) && IsResistive(film.at(c.x, c.y))) {
            const auto [first, length] = run(c.x, c.y);
            const int n = ++cut[{vertical ? c.x : c.y, first}];
            deepest = std::max(deepest, static_cast<double>(n) / length);
        }
        depths.push_back(deepest);
    }
    return depths;
}

}  // namespace karvento
