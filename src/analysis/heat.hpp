// SPDX-License-Identifier: GPL-3.0-or-later
// Self-heating: the film at an operating point on the substrate that
// carries its heat away. The drawing area is the substrate (every cell,
// insulator included); in steady state, per unit area,
//
//     −∇·(k·t ∇T) + h·(T − T_amb) = q,
//
// q the film's power density (zero outside the film), k·t the substrate's
// lateral conductance, h the transfer to the ambient through both faces or
// to a heat sink, the edges adiabatic (ThermalSystem). Each resistive
// cell's sheet resistance follows its temperature,
// R_s(T) = R_s0·(1 + α·(T − T_ref)), α the material's TCR.
//
// The electrical solve (the analysis solver, sheet resistances per cell)
// and the thermal solve meet at a fixed point u = G(u): u the rise of every
// cell over the ambient, G(u) the rise that the heat of the film at the
// sheet resistances of u causes. HeatSolver finds it by Newton's method
// on u − G(u) = 0, with GMRES on the Jacobian I − G′ whose products cost one
// more electrical and thermal solve each, and a line search that keeps every
// sheet resistance positive. A steady state counts only when it is stable:
// the rightmost eigenvalue of G′ (Arnoldi) is below 1 — at 1 the steady
// state and its neighbour merge and beyond it none exists (thermal
// runaway). Above the largest stable drive nothing is reported but that
// drive.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "model/cell_rect.hpp"
#include "analysis/analysis_result.hpp"
#include "analysis/figures.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"
#include "analysis/film_solver.hpp"
#include "model/messages.hpp"

namespace karvento {

class ThermalSystem;

// How the substrate gives its heat away.
enum class Mounting {
    Air,    // both faces to the ambient with h (both faces together)
    Sink,   // the lower face bonded to a carrier at the ambient through an adhesive layer; the upper face h/2
    Board,  // a chip soldered to a board at the ambient: each termination through its thermal resistance; faces h
};

// Where the substrate is: a rectangle of its own on which the drawing (the
// rectangle of its painted cells, insulator around them not counted) lies,
// or the drawing area itself with adiabatic edges.
struct SubstrateArea {
    bool drawing_area = false;  // the film's grid is the substrate (every cell, insulator included)
    // Width and height in mm; nothing: 25.4 × 25.4 with air or sink, the
    // drawing itself with board (the chip is the drawing).
    std::optional<std::array<double, 2>> size_mm;
    // The drawing's lower left corner on the substrate in mm; nothing: centred.
    std::optional<std::array<double, 2>> offset_mm;

    friend bool operator==(const SubstrateArea&, const SubstrateArea&) = default;
};

inline constexpr double kDefaultSubstrateMm = 25.4;

// The substrate and its surroundings; the defaults are a 96 % alumina
// substrate 25.4 mm × 25.4 mm, 0.635 mm thick (24 W/mK) in free air at
// 25 °C, the drawing centred on it.
struct Substrate {
    double conductivity_w_per_mk = 24.0;
    double thickness_um = 635.0;
    // To the ambient, both faces together: about 10 per face from
    // convection and radiation in free air.
    double heat_transfer_w_per_m2k = 20.0;
    double ambient_c = 25.0;
    SubstrateArea area;
    Mounting mounting = Mounting::Air;
    // Sink: the adhesive layer between the substrate and the carrier.
    double adhesive_thickness_um = 50.0;
    double adhesive_conductivity_w_per_mk = 1.0;
    // Board: from each termination's electrode to the board, K/W.
    double termination_k_per_w = 100.0;

    friend bool operator==(const Substrate&, const Substrate&) = default;
};

// h of a substrate bonded to a heat sink: about k/t of 0.635 mm alumina.
inline constexpr double kHeatSinkTransfer = 3.9e4;

// Above this a film does not survive: no steady state is reported as one.
inline constexpr double kFilmDestroyedC = 1000.0;

struct HeatInput {
    double cell_size_um = 0;
    Substrate substrate;
    MaterialTcr tcr;            // ppm/K of materials 1 and 2
    double reference_c = 25.0;  // where the sheet resistances hold
    double t_limit_c = 300.0;   // a film hotter than this exceeds its limit
    // A film hotter than this would be destroyed: no steady state there.
    // Only the model's own checks look beyond kFilmDestroyedC.
    double destroyed_c = kFilmDestroyedC;
    // Outside the drawing the cells grow by this factor from one to the
    // next (> 1; smaller is finer).
    double outer_growth = 1.2;

    friend bool operator==(const HeatInput&, const HeatInput&) = default;
};

// The substrate as solved: its size and where the drawing lies on it.
struct SubstrateLayout {
    bool drawing_area = false;  // the film's grid itself, edges adiabatic
    double width_mm = 0;
    double height_mm = 0;
    double offset_x_mm = 0;  // the drawing's lower left corner
    double offset_y_mm = 0;
    int terminations = 0;    // with board: how many
    int grid_columns = 0;    // the thermal grid
    int grid_rows = 0;
};

// Why a heat analysis cannot start: an input out of range, or a film that
// has no solution.
struct HeatRefusal {
    std::optional<AnalysisProblem> input;
    FilmStatus film = FilmStatus::Ok;
};
std::string RefusalText(const HeatRefusal& refusal, Language language);

// The first input out of range: the cell size, the substrate, the
// temperatures (finite, above −273.15 °C), the TCRs (finite).
std::optional<AnalysisProblem> CheckHeatInput(const HeatInput& input);

// A drive value that is not a finite number > 0 (Current, Voltage, Power).
std::optional<AnalysisProblem> CheckDrive(OperatingPoint drive);

// A stable steady state.
struct HeatState {
    double resistance_ohm = 0;  // hot
    double current_a = 0;
    double voltage_v = 0;
    double power_w = 0;
    std::vector<double> temperature_c;  // per cell, column-major like Film::cells
    std::vector<double> heat_w;         // dissipated per cell, W
    FilmSolution electrical;            // for 1 A at the hot sheet resistances
    int iterations = 0;                 // coupled passes of the solve that found it (see HeatResult)
    // The rightmost eigenvalue of the fixed-point map's Jacobian under the
    // drive (estimate): < 1; near 1 the state is close to runaway.
    double stability = 0;
};

enum class HeatOutcome {
    Steady,     // state holds the steady state
    Runaway,    // no stable steady state at the drive: see largest_stable
    Cancelled,  // the stop token asked to stop
    Destroyed,  // the film would be hotter than kFilmDestroyedC: not physical, no state
};

struct HeatResult {
    HeatOutcome outcome = HeatOutcome::Steady;
    std::optional<HeatState> state;
    // With Runaway: the largest drive of the same quantity at which a stable
    // steady state was found (within 1e-4 of the limit, from below).
    std::optional<OperatingPoint> largest_stable;
    // Coupled passes in all: each an electrical solve at the sheet
    // resistances of a temperature field and the thermal solve of its heat.
    int iterations = 0;
    // The hottest film cell of the state found (with Steady and Destroyed),
    // the limit it was judged by, and whether it is hotter.
    double t_max_c = 0;
    double t_limit_c = 0;
    bool above_limit = false;
};

// One point of a sweep of the dissipated power.
struct HeatSweepPoint {
    double power_w = 0;
    double current_a = 0;
    double voltage_v = 0;
    double resistance_ohm = 0;
    double t_max_c = 0;
    double uniformity = 0;  // over the film; at 0 W the limit for small powers
};

struct HeatSweep {
    std::vector<HeatSweepPoint> points;
    bool runaway = false;    // the power after the last point has no stable state under the drive
    bool destroyed = false;  // the power after the last point would destroy the film (kFilmDestroyedC)
    std::optional<double> largest_stable_power_w;  // with runaway: as HeatResult::largest_stable
    bool cancelled = false;
};

using HeatSweepProgress = std::function<void(const HeatSweepPoint&)>;

class HeatSolver {
public:
    HeatSolver();
    ~HeatSolver();
    HeatSolver(HeatSolver&&) noexcept;
    HeatSolver& operator=(HeatSolver&&) noexcept;

    // 1. Checks the inputs and the film.
    // 2. Factorises the substrate; a later compute() with the same grid,
    //    cell size and substrate keeps that factorisation.
    // 3. Solves the cold film (every cell at the ambient).
    // Throws std::bad_alloc when memory runs out.
    std::optional<HeatRefusal> compute(const Film& film, const HeatInput& input);

    // R with every cell at the ambient; NaN before a successful compute().
    double cold_resistance() const;

    // The stable steady state at a drive (its value > 0, finite; mA, V or
    // mW). Newton's method from the cold film; when that finds no stable
    // state, continuation from zero drive, halving the step where Newton
    // fails, until the drive or the largest stable drive is found.
    HeatResult solve(OperatingPoint drive, std::stop_token stop = {});

    // The steady states at n ≥ 2 powers evenly from p0_w ≥ 0 to p1_w > p0_w,
    // each found at constant power from the one before and kept while it is
    // stable under the drive `quantity` (a constant-current source, a
    // constant-voltage source or constant power); the sweep ends at the
    // first power without one (runaway).
    HeatSweep sweep(double p0_w, double p1_w, int n, OperatingQuantity quantity, const HeatSweepProgress& progress = {},
                    std::stop_token stop = {});

    const Film& film() const;
    const HeatInput& input() const;
    // The substrate of the last successful compute().
    const ThermalSystem& substrate() const;
    // Its size and the drawing's place on it.
    const SubstrateLayout& layout() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Temperature figures over a set of cells.
struct TemperatureFigures {
    int cells = 0;
    double t_max_c = 0;
    int t_max_column = 0;  // the hottest cell (the first in column-major order on a tie)
    int t_max_row = 0;
    double t_min_c = 0;
    double t_mean_c = 0;
    // (T_max − T_min) / (T_mean − T_amb): 0 for a uniform temperature; NaN
    // when nothing is above the ambient.
    double uniformity = 0;
};

// Over the resistive cells of the film (none: cells = 0).
TemperatureFigures FilmTemperatures(const Film& film, const std::vector<double>& temperature_c, double ambient_c);
// Over the cells of a zone, clipped to the grid (nothing left: cells = 0).
TemperatureFigures ZoneTemperatures(const Film& film, const std::vector<double>& temperature_c, double ambient_c,
                                    CellRect zone);

}  // namespace karvento
