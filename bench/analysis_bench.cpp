// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the current field on a solved full-size grid (101 × 62
// cells): cell currents and powers, hot spots and shares, then the layout's
// temperature coefficient and the figures in physical units. The exact
// calculation of the same arrangement runs alongside, for the ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "analysis/field.hpp"
#include "analysis/exact_film.hpp"
#include "analysis/figures.hpp"
#include "arrangements.hpp"
#include "model/calculate.hpp"

namespace {

using namespace karvento;

struct Solved {
    Arrangement arrangement;
    GridGeometry grid = bench::FullGrid();
    std::unique_ptr<Solution> solution = std::make_unique<Solution>();
    std::unique_ptr<CalcWorkspace> workspace = std::make_unique<CalcWorkspace>();
    Film film;
    std::vector<Extended> potential;  // by corner index
};

// Arrangement 0: the full strip; 1: the irregular arrangement.
Solved& SolvedGrid(int arrangement)
{
    static Solved grids[2];
    Solved& g = grids[arrangement];
    if (!g.solution->result_valid) {
        g.arrangement = arrangement == 0 ? bench::FullStrip() : bench::Irregular();
        if (Calculate(g.arrangement, g.grid, *g.solution, *g.workspace) != CalcOutcome::Success) std::abort();
        g.film = FilmOf(g.arrangement, g.grid.nx, g.grid.ny);
        const std::span<const Extended> corners = CornerPotentials(*g.solution, g.film);
        g.potential.assign(corners.begin(), corners.end());
    }
    return g;
}

void BM_CurrentField(benchmark::State& bench_state)
{
    const Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state) {
        AnalysisResult<CurrentField> field = ComputeCurrentField(g.film, g.potential);
        if (!field) std::abort();
        benchmark::DoNotOptimize(field);
    }
}
BENCHMARK(BM_CurrentField)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the analysis window and the report compute after a calculation.
void BM_AllFigures(benchmark::State& bench_state)
{
    const Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    const PhysicalInput input{250.0, {OperatingQuantity::PowerMilliwatt, 250.0}, 1.0};
    for (auto _ : bench_state) {
        AnalysisResult<CurrentField> field = ComputeCurrentField(g.film, g.potential);
        if (!field) std::abort();
        AnalysisResult<double> tcr = LayoutTcr(*field, {100.0, -50.0});
        AnalysisResult<PhysicalFigures> figures = ToPhysicalUnits(*field, input);
        if (!tcr || !figures) std::abort();
        benchmark::DoNotOptimize(field);
        benchmark::DoNotOptimize(tcr);
        benchmark::DoNotOptimize(figures);
    }
}
BENCHMARK(BM_AllFigures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The exact calculation that produces the potentials, for scale.
void BM_ExactCalculation(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state)
        if (Calculate(g.arrangement, g.grid, *g.solution, *g.workspace) != CalcOutcome::Success) std::abort();
}
BENCHMARK(BM_ExactCalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
