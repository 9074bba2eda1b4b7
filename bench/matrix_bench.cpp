// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal matrix at full size (101 × 62 cells) with 8 terminals (+, -
// and A … F on the edges of a film of both materials): its time against one
// analysis solve of the same film (check, number, assemble, factorise, one
// solve), the two interleaved and each the median of many runs. A plain
// program printing figures: the machine is shared, so compare the ratio.
//
// usage: matrix_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "analysis/film_solver.hpp"
#include "analysis/terminal_matrix.hpp"

namespace {

using namespace karvento;
using Clock = std::chrono::steady_clock;

// Both materials with insulator holes, + and - at the ends, six lettered
// terminals on the upper and lower edges.
Film EightTerminals()
{
    const int columns = 101, rows = 62;
    Film film(columns, rows);
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            Material m = (i / 7 + j / 5) % 3 == 0 ? Material::Wid1 : Material::Wid2;
            if ((i * 31 + j * 17) % 23 == 0) m = Material::Iso;
            film.at(i, j) = m;
        }
    }
    for (int j = 20; j < 42; ++j) {
        film.at(0, j) = Material::Plus;
        film.at(columns - 1, j) = Material::Minus;
    }
    const int at[3] = {25, 50, 75};
    for (int k = 0; k < 3; ++k) {
        for (int i = at[k]; i < at[k] + 3; ++i) {
            film.at(i, rows - 1) = LetterTerminal(k);      // A, B, C on the upper edge
            film.at(i, 0) = LetterTerminal(3 + k);         // D, E, F on the lower edge
        }
    }
    return film;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    const Film film = EightTerminals();
    const Terminals terminals = FilmTerminals(film);
    std::vector<double> solve_s, matrix_s;
    double r = 0;
    MatrixFigures figures;
    for (int k = 0; k < runs; ++k) {
        auto start = Clock::now();
        FilmSolver solver;
        solver.compute(film);
        r += solver.resistance();
        solve_s.push_back(std::chrono::duration<double>(Clock::now() - start).count());

        start = Clock::now();
        const MatrixOutcome m = ComputeTerminalMatrix(film, terminals, &figures);
        if (!std::holds_alternative<TerminalMatrix>(m)) {
            std::fprintf(stderr, "matrix_bench: %s\n", std::get<TerminalRefusal>(m).Text(Language::English).c_str());
            return 1;
        }
        r += std::get<TerminalMatrix>(m).Resistance(0, 1);
        matrix_s.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double solve = Median(solve_s), matrix = Median(matrix_s);
    std::printf("Full size (101 x 62 cells), %d terminals, %lld unknowns, %d solves after the factorisation; median of %d runs\n",
                terminals.conductors.count, figures.nodes, figures.solves, runs);
    std::printf("one analysis solve (R between + and -): %8.3f ms\n", 1e3 * solve);
    std::printf("terminal matrix:                        %8.3f ms\n", 1e3 * matrix);
    std::printf("ratio: %.2f (target: below 3)   [checksum %.6g]\n", matrix / solve, r);
    return 0;
}
