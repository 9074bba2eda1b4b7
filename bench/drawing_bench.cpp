// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing speed on a solved full-size grid (101 × 62 cells at raster 16 in
// a 1920 × 1051 window): the equipotential view with 25 lines, the network
// view, the region view, and the density view with the figures it shows.
// The calculation runs once, outside the timing.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/exact_film.hpp"
#include "analysis/figures.hpp"
#include "arrangements.hpp"
#include "drawing/density.hpp"
#include "drawing/layout.hpp"
#include "drawing/views.hpp"
#include "model/calculate.hpp"

namespace {

using namespace karvento;

struct Solved {
    Arrangement arrangement;
    GridGeometry grid;
    ColourScheme colours = SetColours(true);
    std::unique_ptr<Solution> solution = std::make_unique<Solution>();
    Canvas canvas{1920, 1051};
};

// Arrangement 0: the full strip (124 electrode cells with signs);
// 1: the irregular arrangement (lines bend around holes).
Solved& SolvedGrid(int arrangement)
{
    static Solved grids[2];
    Solved& g = grids[arrangement];
    if (!g.solution->result_valid) {
        g.arrangement = arrangement == 0 ? bench::FullStrip() : bench::Irregular();
        g.grid = bench::FullGrid();
        LayoutGrid(g.canvas, GridGeometry{}, g.grid, g.colours);
        const auto workspace = std::make_unique<CalcWorkspace>();
        if (g.grid.nx != kMaxNx || g.grid.ny != kMaxNy ||
            Calculate(g.arrangement, g.grid, *g.solution, *workspace) != CalcOutcome::Success)
            std::abort();
        g.arrangement.line_count = 25;
    }
    return g;
}

void BM_Equipotentials(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state) DrawEquipotentials(g.canvas, g.arrangement, g.grid, g.colours, *g.solution);
}
BENCHMARK(BM_Equipotentials)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Network(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state)
        DrawNetwork(g.canvas, g.arrangement, g.grid, g.colours, [](const std::string&) { std::abort(); });
}
BENCHMARK(BM_Network)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Regions(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state) DrawRegions(g.canvas, g.arrangement, g.grid, g.colours);
}
BENCHMARK(BM_Regions)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Everything between a calculation and the density view on screen: the
// current field with its hot spots and shares, the layout's temperature
// coefficient, the figures in physical units, the colour range, the view
// and its colour bar. Second argument: 0 linear, 1 logarithmic scale.
void BM_DensityView(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    const DensityScale scale = bench_state.range(1) == 0 ? DensityScale::Linear : DensityScale::Logarithmic;
    const PhysicalInput input{250.0, {OperatingQuantity::PowerMilliwatt, 250.0}, 1.0};
    Canvas bar(kColourBarStripWidth, g.grid.area_bottom);
    for (auto _ : bench_state) {
        const Film film = FilmOf(g.arrangement, g.grid.nx, g.grid.ny);
        const AnalysisResult<CurrentField> field = ComputeCurrentField(film, CornerPotentials(*g.solution, film));
        if (!field) std::abort();
        const AnalysisResult<double> tcr = LayoutTcr(*field, {100.0, -50.0});
        const AnalysisResult<PhysicalFigures> figures = ToPhysicalUnits(*field, input);
        if (!tcr || !figures) std::abort();
        const DensityRange range = DensityRangeOf(g.arrangement, *field, scale);
        DrawDensity(g.canvas, g.arrangement, g.grid, g.colours, *field, range);
        DrawColourBar(bar, g.colours, range, BarUnit{figures->current_density_per_unit, "A/mm"});
        benchmark::DoNotOptimize(g.canvas.pixels().data());
        benchmark::DoNotOptimize(bar.pixels().data());
    }
}
BENCHMARK(BM_DensityView)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
