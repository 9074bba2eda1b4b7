// SPDX-License-Identifier: GPL-3.0-or-later
// Self-heating at full size (101 × 62 cells): a sweep of 20 powers (the
// target: under 2 s), one steady state, a runaway found with its largest
// stable drive, and the uniformity suggestion for a ten-leg heater. A plain
// program printing figures, the median of three runs each; the machine is
// shared, so the ratio to the target is what to read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/exact_film.hpp"
#include "analysis/heat.hpp"
#include "analysis/heater.hpp"
#include "arrangements.hpp"

namespace {

using namespace karvento;
using Clock = std::chrono::steady_clock;
using Q = OperatingQuantity;

double MedianSeconds(const std::function<void()>& work)
{
    std::vector<double> t;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        work();
        t.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(t.begin(), t.end());
    return t[1];
}

// Ten legs running up, four cells wide with gaps of two, on the full grid.
Film TenLegHeater()
{
    Film film(kMaxNx, kMaxNy);
    constexpr int legs = 10, width = 4, pitch = 6;
    const int x0 = (kMaxNx - (legs * pitch - 2)) / 2;
    const auto fill = [&](int i0, int j0, int i1, int j1, Material m) {
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) film.at(i, j) = m;
    };
    for (int k = 0; k < legs; ++k) {
        const int left = x0 + k * pitch;
        fill(left, 1, left + width - 1, 60, Material::Wid2);
        if (k + 1 < legs) {
            const int bottom = k % 2 == 0 ? 57 : 1;
            fill(left + width, bottom, left + pitch - 1, bottom + width - 1, Material::Wid2);
        }
    }
    fill(x0, 0, x0 + width - 1, 0, Material::Plus);
    fill(x0 + (legs - 1) * pitch, 0, x0 + (legs - 1) * pitch + width - 1, 0, Material::Minus);
    return film;
}

struct Case {
    const char* name;
    Film film;
    HeatInput input;
    double p1_w;   // the sweep's last power
    Q quantity;    // its drive
};

}  // namespace

int main()
{
    // On the drawing area with h = 10 W/m^2K: the cases the README's figures were measured on.
    HeatInput thick_film;
    thick_film.substrate.area.drawing_area = true;
    thick_film.substrate.heat_transfer_w_per_m2k = 10;
    thick_film.cell_size_um = 100;
    thick_film.tcr = {100, 200};
    HeatInput strong = thick_film;
    strong.tcr = {2500, -300};
    HeatInput heater = thick_film;
    heater.tcr = {3500, 3500};
    heater.substrate.heat_transfer_w_per_m2k = 400;

    const Film irregular = FilmOf(bench::Irregular(), kMaxNx, kMaxNy);
    std::vector<Case> cases = {
        {"irregular, TCR 100/200 ppm/K, free air, to 0.6 W (T_max ~ 150 C)", irregular, thick_film, 0.6,
         Q::CurrentMilliampere},
        {"irregular, TCR 2500/-300 ppm/K, free air, to 2 W, constant voltage", irregular, strong, 2.0, Q::VoltageVolt},
        {"ten-leg heater, TCR 3500 ppm/K, h = 400, to 5 W, constant current", TenLegHeater(), heater, 5.0,
         Q::CurrentMilliampere},
    };

    std::printf("Self-heating at full size (101 x 62 cells), median of 3 runs\n\n");
    std::printf("%-72s %9s %7s %9s\n", "sweep of 20 powers from 0", "seconds", "points", "of 2 s");
    for (const Case& c : cases) {
        HeatSolver solver;
        std::size_t points = 0;
        bool runaway = false;
        const double s = MedianSeconds([&] {
            solver.compute(c.film, c.input);
            const HeatSweep sweep = solver.sweep(0, c.p1_w, 20, c.quantity);
            points = sweep.points.size();
            runaway = sweep.runaway;
        });
        std::printf("%-72s %9.3f %4zu%-3s %8.0f%%\n", c.name, s, points, runaway ? " r" : "", 100 * s / 2.0);
    }
    std::printf("(r: the sweep ended at runaway; compute() included)\n\n");

    HeatSolver solver;
    solver.compute(irregular, strong);
    int iterations = 0;
    const double one = MedianSeconds([&] { iterations = solver.solve({Q::PowerMilliwatt, 1500}).iterations; });
    std::printf("one steady state (irregular, TCR 2500/-300, 1.5 W): %.3f s, %d coupled passes\n", one, iterations);

    HeatSolver hot;
    hot.compute(TenLegHeater(), heater);
    HeatResult runaway;
    const double found = MedianSeconds([&] { runaway = hot.solve({Q::CurrentMilliampere, 1000}); });
    if (runaway.outcome == HeatOutcome::Runaway)
        std::printf("runaway of the heater at 1000 mA found, largest stable %.4g mA: %.3f s, %d coupled passes\n",
                    runaway.largest_stable->value, found, runaway.iterations);
    else
        std::printf("the heater at 1000 mA: no runaway (%.3f s)\n", found);

    HeatInput design = thick_film;
    design.substrate.heat_transfer_w_per_m2k = 400;
    const Film legs = TenLegHeater();
    UniformityResult better;
    const double suggest = MedianSeconds([&] {
        better = ImproveUniformity(legs, design, {Q::PowerMilliwatt, 500}, *FilmBounds(legs));
    });
    std::printf("uniformity suggestion for the heater (h = 400, 0.5 W): %.3f s, U %.4f -> %.4f, R %.6g -> %.6g ohm\n",
                suggest, better.zone_before.uniformity, better.zone_after.uniformity, better.r_cold_before_ohm,
                better.r_cold_after_ohm);
    return 0;
}
