// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis solver at full size (101 × 62 cells): a 100-cell L-cut sweep
// by factor downdates (with and without the current field for jmax), against
// a new factorisation per step (CHOLMOD and Eigen's SimplicialLDLT with AMD
// ordering, R only) and against 100 exact 80-bit calculations; then the refinement levels k = 1 … 16 of a full-size layout
// with time and memory per level. A plain program printing figures: the
// machine is shared, so compare the ratios of one run.
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <Eigen/OrderingMethods>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "analysis/cut.hpp"
#include "analysis/film_network.hpp"
#include "analysis/film_solver.hpp"
#include "analysis/refine.hpp"
#include "analysis/shape_sweep.hpp"
#include "analysis/sweep.hpp"
#include "exact_solution.hpp"

namespace {

using namespace karvento;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Peak resident memory since the last reset, in MiB (Linux: VmHWM, reset by
// writing 5 to /proc/self/clear_refs).
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
double PeakMemoryMiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

struct Run {
    double seconds;
    double peak_mib;
    double r_last;
};

Run Measure(const std::function<double()>& work)
{
    ResetPeakMemory();
    const auto start = Clock::now();
    const double r = work();
    return {Seconds(start), PeakMemoryMiB(), r};
}

// A Wid1 body over the whole grid between a Plus column and a Minus column.
Film FullBody()
{
    Film film(kMaxNx, kMaxNy, Material::Wid1);
    for (int j = 0; j < film.rows; ++j) {
        film.at(0, j) = Material::Plus;
        film.at(film.columns - 1, j) = Material::Minus;
    }
    return film;
}

// A meander over the whole grid: arms 6 cells wide joined at alternate ends,
// material 1 and 2 in turn, electrodes at the two open ends.
Film FullMeander()
{
    Film film(kMaxNx, kMaxNy, Material::Iso);
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            const int arm = j / 8, in_arm = j % 8;
            const bool link = (arm % 2 == 0) ? i >= film.columns - 6 : i < 6;
            if (in_arm < 6 || (link && j + 2 < film.rows)) film.at(i, j) = arm % 2 ? Material::Wid2 : Material::Wid1;
        }
    }
    for (int j = 0; j < 6; ++j) film.at(0, j) = Material::Plus;
    for (int j = 56; j < 62; ++j) film.at(0, j) = Material::Minus;
    return film;
}

// A new factorisation per step with Eigen: pattern analysis (AMD) and
// numeric factorisation of the cut film's system.
double EigenPerStep(Film film, const std::vector<CutCell>& path)
{
    using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
    double r = 0;
    for (const CutCell& c : path) {
        film.at(c.x, c.y) = Material::Iso;
        const NodeNumbering numbering = NumberNodes(film);
        const NodalSystem system = AssembleSystem(film, numbering);
        const Eigen::Map<const Matrix> a(system.n, system.n, static_cast<int>(system.row.size()),
                                         system.column_start.data(), system.row.data(), system.value.data());
        Eigen::SimplicialLDLT<Matrix, Eigen::Upper, Eigen::AMDOrdering<int>> ldlt(a);
        Eigen::VectorXd b = Eigen::VectorXd::Zero(system.n);
        b(system.plus) = 1.0;
        const Eigen::VectorXd x = ldlt.solve(b);
        r = x(system.plus);
    }
    return r;
}

// Eigen's best case: the ordering and symbolic analysis done once, only the
// numeric factorisation and the solve per step (of the uncut matrix).
double EigenNumericOnly(const Film& film, int steps)
{
    using Matrix = Eigen::SparseMatrix<double, Eigen::ColMajor, int>;
    const NodeNumbering numbering = NumberNodes(film);
    const NodalSystem system = AssembleSystem(film, numbering);
    const Eigen::Map<const Matrix> a(system.n, system.n, static_cast<int>(system.row.size()), system.column_start.data(),
                                     system.row.data(), system.value.data());
    Eigen::SimplicialLDLT<Matrix, Eigen::Upper, Eigen::AMDOrdering<int>> ldlt;
    ldlt.analyzePattern(a);
    double r = 0;
    for (int k = 0; k < steps; ++k) {
        ldlt.factorize(a);
        Eigen::VectorXd b = Eigen::VectorXd::Zero(system.n);
        b(system.plus) = 1.0;
        r = ldlt.solve(b)(system.plus);
    }
    return r;
}

// A new CHOLMOD factorisation per step.
double CholmodPerStep(Film film, const std::vector<CutCell>& path)
{
    FilmSolver solver;
    for (const CutCell& c : path) {
        film.at(c.x, c.y) = Material::Iso;
        solver.compute(film);
    }
    return solver.resistance();
}

void SweepComparison()
{
    const Film film = FullBody();
    const CutShape cut = ParseCut("l:30,0:up:40:right:60");
    const std::vector<CutCell> path = CutPath(film, cut);
    std::printf("Sweep: %s on a full-size body (%d x %d cells), %zu cut cells\n", FormatCut(cut).c_str(), film.columns,
                film.rows, path.size());

    const Run downdate = Measure([&] {
        const SweepResult sweep = Sweep(film, path);
        return sweep.steps.back().r;
    });
    const Run downdate_r = Measure([&] {
        FilmSolver solver;
        solver.compute(film);
        for (const CutCell& c : path) solver.cut(c.x, c.y);
        return solver.resistance();
    });
    const Run cholmod = Measure([&] { return CholmodPerStep(film, path); });
    const Run eigen = Measure([&] { return EigenPerStep(film, path); });
    const Run eigen_numeric = Measure([&] { return EigenNumericOnly(film, static_cast<int>(path.size())); });
    const Run exact = Measure([&] {
        Film cut_film = film;
        long double r = 0;
        for (const CutCell& c : path) {
            cut_film.at(c.x, c.y) = Material::Iso;
            const auto solved = testing::SolveExactly(cut_film);
            if (!solved) std::abort();
            r = solved->r_total;
        }
        return static_cast<double>(r);
    });

    const auto line = [&](const char* name, const Run& run, const char* note) {
        std::printf("  %-44s %8.3f s  %7.1f MiB peak  x%6.2f  R = %.12g %s\n", name, run.seconds, run.peak_mib,
                    run.seconds / downdate.seconds, run.r_last, note);
    };
    line("Sweep: CHOLMOD downdate per cell, R and jmax", downdate, "");
    line("CHOLMOD downdate per cell, R only", downdate_r, "");
    line("CHOLMOD new factorisation per cell", cholmod, "");
    line("Eigen SimplicialLDLT (AMD) per cell", eigen, "");
    line("Eigen numeric factorisation only, per cell", eigen_numeric, "(uncut matrix, lower bound)");
    line("exact 80-bit calculation per cell", exact, "");
}

// The same cut on the drawn shape: every step at the levels k = 1, 2, 4, …
// (a one-cell kerf), each extrapolated.
void DrawnShapeSweep()
{
    const Film film = FullBody();
    const CutShape cut = ParseCut("l:30,0:up:40:right:60");
    const std::size_t steps = CutPath(film, cut).size();
    ShapeSweepResult result;
    const Run run = Measure([&] {
        result = SweepDrawnShape(film, CutTrack(film, cut), steps, {});
        return result.steps.empty() ? 0.0 : result.steps.back().r;
    });
    std::printf("Sweep of the drawn shape: the same cut, %zu steps, levels", steps);
    for (const ShapeSweepLevel& level : result.levels) std::printf(" %d (%lld nodes)", level.k, level.nodes);
    std::printf("\n  %8.3f s  %7.1f MiB peak  last step R = %.9g +- %.2g (grid %.9g)\n", run.seconds, run.peak_mib,
                run.r_last, result.steps.empty() ? 0.0 : result.steps.back().error,
                result.levels.empty() || result.levels.front().r.empty() ? 0.0 : result.levels.front().r.back());
}

void RefinementLevels(const char* name, const Film& film, int finest)
{
    std::printf("Refinement of %s (%d x %d cells)\n", name, film.columns, film.rows);
    std::printf("  %3s %10s %9s %10s %12s %12s %20s\n", "k", "nodes", "seconds", "RSS MiB", "solver MiB", "predicted", "R");
    std::vector<RefinementLevel> levels;
    double total = 0;
    std::size_t predicted = 0;
    for (int k = 1; k <= finest; k *= 2) {
        RefinementLevel level;
        const Run run = Measure([&] {
            const auto start = Clock::now();
            FilmSolver solver;
            solver.compute(RefinedFilm(film, k));
            level = {k, solver.figures().unknowns, solver.resistance(), Seconds(start), solver.figures().peak_bytes};
            return level.r;
        });
        total += run.seconds;
        levels.push_back(level);
        std::printf("  %3d %10lld %9.3f %10.1f %12.1f %12.1f %20.12g\n", k, level.nodes, run.seconds, run.peak_mib,
                    static_cast<double>(level.bytes) / (1 << 20), static_cast<double>(predicted) / (1 << 20), level.r);
        predicted = PredictNextLevelBytes(level.bytes, level.nodes);
        const ContinuumEstimate e = Extrapolate(levels);
        std::printf("      levels 1..%-3d %8.3f s in all   extrapolated %.12g +- %.3g (order %.3f)\n", k, total, e.r, e.error,
                    e.order);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int finest = argc > 1 ? std::atoi(argv[1]) : 16;
    SweepComparison();
    DrawnShapeSweep();
    Film trimmed = FullBody();
    for (const CutCell& c : CutPath(trimmed, ParseCut("l:30,0:up:40:right:60"))) trimmed.at(c.x, c.y) = Material::Iso;
    RefinementLevels("the full-size body after the L-cut", trimmed, finest);
    RefinementLevels("a full-size meander", FullMeander(), finest);
    return 0;
}
