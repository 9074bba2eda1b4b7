// SPDX-License-Identifier: GPL-3.0-or-later
// The cell network of a film solved a second way, for the tests: in
// quadruple precision (__float128, 113-bit significand) by plain Gaussian
// elimination of the banded nodal matrix. Its potentials, rounded to long
// double, obey Kirchhoff's current law far below 1e-12 even with the
// 1e18 conductance ratio of electrodes and insulator, which the 64-bit
// significand of the exact calculation cannot resolve. Small grids only:
// the arithmetic is done in software.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/film.hpp"

namespace karvento::testing {

__extension__ typedef __float128 Quad;

struct QuadSolution {
    std::vector<Extended> potential;  // by corner index, 0-based; the negative electrode at 0
    Extended resistance = 0;          // potential where 1 A enters
};

// 1 A enters and leaves where the exact calculation puts it (the lower-left
// corners of the last Plus and the last Minus cell in column-major order);
// nothing without both electrodes.
inline std::optional<QuadSolution> SolveInQuadruplePrecision(const Film& film)
{
    const int n = film.corner_count();
    const int w = film.columns + 2;  // a corner's neighbours lie within ±(columns + 1)
    const auto row = [&](int r) { return static_cast<std::size_t>(r) * static_cast<std::size_t>(2 * w + 1); };
    std::vector<Quad> a(row(n), Quad(0)), b(static_cast<std::size_t>(n), Quad(0));
    const auto at = [&](int r, int c) -> Quad& { return a[row(r) + static_cast<std::size_t>(c - r + w)]; };

    // 1. Four resistors per cell on its sides; the electrode corners.
    int plus = -1, minus = -1;
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            const Material m = film.at(i, j);
            const Quad g = static_cast<Quad>(film.edge_conductance[static_cast<std::size_t>(material_code(m))]);
            const int ll = film.corner(i, j), lr = ll + 1, ul = film.corner(i, j + 1), ur = ul + 1;
            if (m == Material::Plus) plus = ll;
            if (m == Material::Minus) minus = ll;
            for (auto [p, q] : {std::pair{ll, lr}, {lr, ur}, {ul, ur}, {ll, ul}}) {
                at(p, p) += g;
                at(q, q) += g;
                at(p, q) -= g;
                at(q, p) -= g;
            }
        }
    }
    if (plus < 0 || minus < 0) return std::nullopt;
    b[static_cast<std::size_t>(plus)] = 1;

    // 2. The negative electrode is the reference: its equation becomes u = 0.
    for (int c = std::max(0, minus - w); c <= std::min(n - 1, minus + w); ++c) {
        at(minus, c) = 0;
        at(c, minus) = 0;
    }
    at(minus, minus) = 1;

    // 3. Elimination without pivoting (the reduced matrix is symmetric
    //    positive definite), then back substitution.
    for (int k = 0; k < n; ++k) {
        for (int r = k + 1; r <= std::min(n - 1, k + w); ++r) {
            if (at(r, k) == 0) continue;
            const Quad f = at(r, k) / at(k, k);
            for (int c = k; c <= std::min(n - 1, k + w); ++c) at(r, c) -= f * at(k, c);
            b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(k)];
        }
    }
    std::vector<Quad> u(static_cast<std::size_t>(n), Quad(0));
    for (int r = n - 1; r >= 0; --r) {
        Quad s = b[static_cast<std::size_t>(r)];
        for (int c = r + 1; c <= std::min(n - 1, r + w); ++c) s -= at(r, c) * u[static_cast<std::size_t>(c)];
        u[static_cast<std::size_t>(r)] = s / at(r, r);
    }
    QuadSolution out;
    out.potential.resize(static_cast<std::size_t>(n));
    std::transform(u.begin(), u.end(), out.potential.begin(), [](Quad v) { return static_cast<Extended>(v); });
    out.resistance = out.potential[static_cast<std::size_t>(plus)];
    return out;
}

}  // namespace karvento::testing
