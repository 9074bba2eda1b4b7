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
    std::unique_ptr<State> state = std::make_unique<State>();
    Canvas canvas{1920, 1051};
};

// Arrangement 0: the full strip (124 electrode cells with signs);
// 1: the irregular arrangement (lines bend around holes).
Solved& SolvedGrid(int arrangement)
{
    static Solved grids[2];
    Solved& g = grids[arrangement];
    State& s = *g.state;
    if (!s.result_valid) {
        if (arrangement == 0) bench::FullStrip(s); else bench::Irregular(s);
        s.raster = 16;
        SetColours(s);
        LayoutGrid(s, g.canvas, 1920, 1051);
        if (s.nx != kMaxNx || s.ny != kMaxNy || Calculate(s) != CalcOutcome::Success) std::abort();
        s.line_count = 25;
    }
    return g;
}

void BM_Equipotentials(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state) DrawEquipotentials(*g.state, g.canvas);
}
BENCHMARK(BM_Equipotentials)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Network(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state)
        DrawNetwork(*g.state, g.canvas, [](const std::string&) { std::abort(); });
}
BENCHMARK(BM_Network)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Regions(benchmark::State& bench_state)
{
    Solved& g = SolvedGrid(static_cast<int>(bench_state.range(0)));
    for (auto _ : bench_state) DrawRegions(*g.state, g.canvas);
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
