// The figures of the current field on a solved full-size grid (101 × 62
// cells): cell currents and powers, hot spots and shares, then the layout's
// temperature coefficient and the figures in physical units. The exact
// calculation of the same arrangement runs alongside, for the ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "analysis/field.hpp"
#include "analysis/figures.hpp"
#include "arrangements.hpp"
#include "model/calculate.hpp"

namespace {

using namespace karvento;

struct Solved {
    std::unique_ptr<State> state = std::make_unique<State>();
    Film film;
    std::vector<Extended> potential;  // by corner index
};

// Arrangement 0: the full strip; 1: the irregular arrangement.
void Arrange(State& s, int arrangement)
{
    if (arrangement == 0)
        bench::FullStrip(s);
    else
        bench::Irregular(s);
}

Solved& SolvedGrid(int arrangement)
{
    static Solved grids[2];
    Solved& g = grids[arrangement];
    State& s = *g.state;
    if (!s.result_valid) {
        Arrange(s, arrangement);
        if (Calculate(s) != CalcOutcome::Success) std::abort();
        g.film = Film(s.nx, s.ny);
        for (int m = 0; m < kMaterialCount; ++m) g.film.edge_conductance[static_cast<std::size_t>(m)] = s.edge_conductance[m];
        for (int i = 0; i < s.nx; ++i)
            for (int j = 0; j < s.ny; ++j) g.film.at(i, j) = s.quad[i][j];
        for (int k = 0; k < g.film.corner_count(); ++k) g.potential.push_back(s.potential[k + 1]);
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
    State& s = *SolvedGrid(static_cast<int>(bench_state.range(0))).state;
    for (auto _ : bench_state)
        if (Calculate(s) != CalcOutcome::Success) std::abort();
}
BENCHMARK(BM_ExactCalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
