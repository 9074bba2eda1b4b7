// Drawing speed on a solved full-size grid (101 × 62 cells at raster 16 in
// a 1920 × 1051 window): the equipotential view with 25 lines and the
// network view. The calculation runs once, outside the timing.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "arrangements.hpp"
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
