// SPDX-License-Identifier: GPL-3.0-or-later
// Where the current flows in a solved arrangement: the current in every
// resistor, each cell's current vector and power, the hot spots and the share
// of the power dissipated in each material.
//
// Everything is for 1 A entering the positive electrode, so a cell's current
// is in A per cell width and its power in W, and the total power is the
// resistance in ohm. The potentials are those of the grid corners in the
// corner order of Film (0-based), relative to any reference.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "analysis/analysis_result.hpp"
#include "analysis/film.hpp"
#include "analysis/film_network.hpp"

namespace karvento {

// The currents in the four edge resistors of one cell, in A: bottom and top
// positive to the right, left and right positive upwards.
struct ResistorCurrents {
    Extended bottom = 0, right = 0, top = 0, left = 0;
};

// Cell (i, j) must lie inside the film and `potential` must hold its corners.
ResistorCurrents CellResistorCurrents(const Film& film, std::span<const Extended> potential, int i, int j);

// One cell's share of the flow.
struct CellFlow {
    Extended jx = 0;     // current crossing the cell per cell width, A, positive to the right
    Extended jy = 0;     // likewise, positive upwards
    Extended j = 0;      // magnitude of (jx, jy)
    Extended power = 0;  // dissipated in the cell's four resistors, W
};

// The cell with the largest value among the cells of the current-carrying
// film.
struct HotSpot {
    int column = 0;              // from the left, from 0
    int row = 0;                 // from the bottom, from 0
    Extended value = 0;          // j in A per cell width, or power in W
    Extended ratio_to_mean = 0;  // value / mean over the current-carrying film
};

struct CurrentField {
    int columns = 0;
    int rows = 0;
    std::vector<CellFlow> cells;  // column-major like Film::cells: (i, j) at i·rows + j

    // Power per material (indexed by material_code) and in all, W; the total
    // is the resistance in ohm.
    std::array<Extended, kMaterialCount> material_power{};
    Extended total_power = 0;
    // material_power / total_power; the five shares sum to 1. The share of a
    // material is also the relative sensitivity (R_m / R)·∂R/∂R_m of the
    // resistance to that material's sheet resistance.
    std::array<Extended, kMaterialCount> power_share{};

    // The current-carrying film (CarryingCells): the Wid1 and Wid2 cells on
    // a path of film between two different conductors, not dead film cut off
    // from an electrode or hanging on one. Its means, and its hot spots:
    // absent when no such cell carries current (the first cell in
    // column-major order wins a tie). peak_power is THE hot spot, the cell
    // of the largest power density (all cells have the same area); where
    // materials differ it need not be the cell of the largest |J|.
    int carrying_cells = 0;
    Extended mean_carrying_j = 0;
    Extended mean_carrying_power = 0;
    std::optional<HotSpot> peak_current;
    std::optional<HotSpot> peak_power;

    const CellFlow& at(int i, int j) const
    {
        return cells[static_cast<std::size_t>(i) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(j)];
    }
};

// Whether each cell (column-major like Film::cells) is of the current-carrying
// film: resistive film joined to both electrodes that lies on a path of
// film between two different conductors (joined by sides or corners, as the
// grid conducts) that does not pass through a conductor, so a blob hanging
// on one electrode is not; every resistive cell when the electrodes cannot
// be told (a film the analysis solver refuses).
std::vector<bool> CarryingCells(const Film& film);

// Refuses a film without cells or with conductances that are negative or not
// finite (Arrangement), potentials of the wrong count or not finite
// (Potentials), and potentials all equal (NoCurrent).
AnalysisResult<CurrentField> ComputeCurrentField(const Film& film, std::span<const Extended> potential);

}  // namespace karvento
