// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation's figures in one run on this machine: karvento-solve as a
// whole process (full size, a one-cell arrangement, a 20 × 12 grid, --help),
// its peak memory, and on the same full-size network Eigen's sparse LDLᵀ in
// long double (not bit-identical, the speed to compare with) and the literal
// dense elimination (bit-identical, the slow reference). Timings are noisy
// on a shared machine: the process runs interleave and report medians.
//
// Usage: solver_targets [KARVENTO_SOLVE [FULL_SIZE_KVT]]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Eigen/SparseCholesky>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/arrangement_file.hpp"
#include "model/calculate.hpp"
#include "network.hpp"

extern char** environ;

namespace {

using namespace karvento;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall times of a process from start to exit, and its peak resident memory.
struct ProcessFigures {
    std::vector<double> seconds;
    long peak_kb = 0;
};

// Runs a process with its output discarded and returns its wall time; exits
// if it fails.
double RunProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = Seconds(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", argv[0], argv[1]);
        std::exit(2);
    }
    return seconds;
}

// Peak resident memory in KB as /usr/bin/time reports it (its -v calls it
// the maximum resident set size). A process started from this one would
// report at least this process's own size, which a small time process
// does not add.
long PeakKb(const std::vector<std::string>& args, const std::filesystem::path& report)
{
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
    timed.insert(timed.end(), args.begin(), args.end());
    RunProcess(timed);
    std::ifstream in(report);
    long kb = 0;
    in >> kb;
    return kb;
}

// Assembles the network without the reference row and column, factors it
// with Eigen's simplicial LDLᵀ (AMD ordering) and solves for the potentials.
long double EigenLdltResistance(const bench::Network& net)
{
    const int m = net.minus_node;
    const int size = net.node_count - 1;
    const auto index = [m](int node) { return node < m ? node - 1 : node - 2; };
    std::vector<Eigen::Triplet<long double>> entries;
    entries.reserve(net.sides.size() * 4);
    for (const bench::Side side : net.sides) {
        if (side.a != m) entries.emplace_back(index(side.a), index(side.a), side.g);
        if (side.b != m) entries.emplace_back(index(side.b), index(side.b), side.g);
        if (side.a != m && side.b != m) {
            entries.emplace_back(index(side.a), index(side.b), -side.g);
            entries.emplace_back(index(side.b), index(side.a), -side.g);
        }
    }
    Eigen::SparseMatrix<long double> matrix(size, size);
    matrix.setFromTriplets(entries.begin(), entries.end());
    const Eigen::SimplicialLDLT<Eigen::SparseMatrix<long double>> ldlt(matrix);
    if (ldlt.info() != Eigen::Success) std::abort();
    Eigen::Matrix<long double, Eigen::Dynamic, 1> currents = Eigen::Matrix<long double, Eigen::Dynamic, 1>::Zero(size);
    currents[index(net.plus_node)] = 1.0L;
    const Eigen::Matrix<long double, Eigen::Dynamic, 1> potentials = ldlt.solve(currents);
    return potentials[index(net.plus_node)];
}

std::string CpuName()
{
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " " + five;
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string solve = argc > 1 ? argv[1] : KARVENTO_SOLVE_PATH;
    const std::string full = argc > 2 ? argv[2] : FULL_SIZE_FILE;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("solver_targets." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string one_cell = (dir / "one_cell.kvt").string();
    const std::string grid_20x12 = (dir / "grid_20x12.kvt").string();
    WriteFile(one_cell, "+1-\n");
    std::string rows;
    for (int j = 0; j < 12; ++j) rows += "+" + std::string(18, '1') + "-\n";
    WriteFile(grid_20x12, rows);

    std::printf("Machine: %s, %u cores, load average %s at the start\n", CpuName().c_str(),
                std::thread::hardware_concurrency(), LoadAverage().c_str());

    // 1. Peak memory, from runs of their own.
    const std::filesystem::path report = dir / "peak";
    ProcessFigures full_run, help_run, one_cell_run, grid_run;
    full_run.peak_kb = PeakKb({solve, full}, report);
    help_run.peak_kb = PeakKb({solve, "--help"}, report);
    one_cell_run.peak_kb = PeakKb({solve, one_cell}, report);
    grid_run.peak_kb = PeakKb({solve, grid_20x12}, report);

    // 2. The processes and, on the same full-size network in this process,
    // Eigen's LDLᵀ, interleaved so that a change of load hits all alike.
    const ArrangementFile file = ReadArrangementFile(full);
    const Arrangement arrangement = ToArrangement(file);
    const GridGeometry full_grid = GeometryForGrid(file.columns, file.rows, file.raster);
    const bench::Network network = bench::CellNetwork(arrangement, full_grid);
    constexpr int kRounds = 11;
    std::vector<double> eigen_seconds;
    long double r_eigen = 0;
    for (int round = 0; round < kRounds; ++round) {
        full_run.seconds.push_back(RunProcess({solve, full}));
        help_run.seconds.push_back(RunProcess({solve, "--help"}));
        one_cell_run.seconds.push_back(RunProcess({solve, one_cell}));
        grid_run.seconds.push_back(RunProcess({solve, grid_20x12}));
        const auto start = Clock::now();
        r_eigen = EigenLdltResistance(bench::CellNetwork(arrangement, full_grid));
        eigen_seconds.push_back(Seconds(start));
    }

    // 3. The production run here for its resistance; the dense elimination once.
    const auto solution = std::make_unique<Solution>();
    const auto workspace = std::make_unique<CalcWorkspace>();
    if (Calculate(arrangement, full_grid, *solution, *workspace) != CalcOutcome::Success) return 2;
    const long double r_band = solution->r_total;
    const auto dense_start = Clock::now();
    const long double r_dense = bench::DenseResistance(network);
    const double dense = Seconds(dense_start);

    const double process = Median(full_run.seconds), help = Median(help_run.seconds);
    const double one = Median(one_cell_run.seconds), grid = Median(grid_run.seconds);
    const double eigen = Median(eigen_seconds);
    std::printf("Medians of %d interleaved runs of karvento-solve (whole process):\n", kRounds);
    std::printf("  full size %d x %d (%d nodes)  %7.4f s (best %.4f s)   peak %6.1f MB\n", full_grid.nx, full_grid.ny,
                full_grid.node_count, process, *std::min_element(full_run.seconds.begin(), full_run.seconds.end()),
                full_run.peak_kb / 1024.0);
    std::printf("  20 x 12 grid                   %7.4f s                 peak %6.1f MB\n", grid, grid_run.peak_kb / 1024.0);
    std::printf("  one-cell arrangement           %7.4f s                 peak %6.1f MB\n", one, one_cell_run.peak_kb / 1024.0);
    std::printf("  --help                         %7.4f s                 peak %6.1f MB\n", help, help_run.peak_kb / 1024.0);
    std::printf("In this process, same network:\n");
    std::printf("  Eigen SimplicialLDLT<long double> (assemble, factor, solve), median of %d  %7.4f s   R = %.18Lg\n",
                kRounds, eigen, r_eigen);
    std::printf("  literal dense elimination (clear, assemble, solve), once                  %7.3f s   R = %.18Lg\n",
                dense, r_dense);
    std::printf("  band elimination of karvento-solve                                                    R = %.18Lg %s\n",
                r_band, r_band == r_dense ? "(identical to dense)" : "(DIFFERENT from dense!)");
    std::printf("Ratios:\n");
    std::printf("  dense / whole process       %6.1fx   (target at least 80x)\n", dense / process);
    std::printf("  whole process / Eigen LDLT  %6.2fx   (target at most 3x)\n", process / eigen);
    std::printf("  one-cell / --help           %6.2fx   (target at most 2x)\n", one / help);
    std::printf("Peak memory: full size %.1f MB (target at most about 45 MB), 20 x 12 grid %.1f MB (target at most 20 MB)\n",
                full_run.peak_kb / 1024.0, grid_run.peak_kb / 1024.0);
    std::filesystem::remove_all(dir);
    return r_band == r_dense ? 0 : 1;
}
