// SPDX-License-Identifier: GPL-3.0-or-later
// The substrate under the film: a tensor grid of rectangular cells (the
// film's cells where the film is, coarser ones around it), each at one
// temperature through the substrate's thickness. In steady state each cell
// gives heat to its four neighbours through the substrate's lateral
// conductance and to the ambient (or a carrier, or the board) through its
// own conductance; the outer edges are adiabatic. With u the rise of each
// cell over the ambient (K) and q the heat the film dissipates in it (W),
//
//     Σ_neighbours G_cn·(u_c − u_n) + G_c·u_c = q_c,
//
// G_cn = k·t·(the shared side)/(the distance of the centres) and G_c ≥ 0
// the cell's own conductance. The matrix is symmetric positive definite (at
// least one G_c > 0); it is factorised once (CHOLMOD) and solved for as many
// heat vectors as needed. Heat and rise are given per cell of the film: a
// film cell lies in one cell of the grid (several film cells may share a
// coarse cell where there is no film) or off the substrate.
#pragma once

#include <memory>
#include <span>
#include <vector>

namespace karvento {

// The grid of the substrate and where the film's cells lie on it.
struct ThermalGrid {
    std::vector<double> widths_m;   // of the columns, left to right
    std::vector<double> heights_m;  // of the rows, from the bottom
    double lateral_w_per_k = 0;     // k·t
    // Per cell of the grid (column-major: (i, j) at i·rows + j), W/K, ≥ 0.
    std::vector<double> own_w_per_k;
    // Per film cell (column-major over the film): its grid cell, or −1 off
    // the substrate (its rise is then 0; it must carry no heat).
    std::vector<int> of_film_cell;

    int columns() const { return static_cast<int>(widths_m.size()); }
    int rows() const { return static_cast<int>(heights_m.size()); }
};

// The film's columns × rows grid of square cells as the whole substrate.
ThermalGrid UniformGrid(int columns, int rows, double cell_m, double lateral_w_per_k, double own_w_per_k);

class ThermalSystem {
public:
    ThermalSystem();
    ~ThermalSystem();
    ThermalSystem(ThermalSystem&&) noexcept;
    ThermalSystem& operator=(ThermalSystem&&) noexcept;

    // Assembles and factorises the system; the conductances are finite, the
    // lateral one > 0, some cell's own one > 0, the sizes > 0. Throws
    // std::invalid_argument for a grid out of range, std::bad_alloc when
    // memory runs out.
    void compute(ThermalGrid grid);
    // The film's grid as the substrate, every cell with the same conductances.
    void compute(int columns, int rows, double lateral_w_per_k, double sink_w_per_k);

    // The rise per film cell for the heat per film cell q. The factor's
    // rounding is removed by iterative refinement with the residual in the
    // form of temperature differences, which stays accurate when the
    // lateral conductance exceeds the cells' own by many orders (a nearly
    // uniform temperature): Σ G_c·u = Σ q then holds to rounding.
    std::vector<double> solve(std::span<const double> q) const;
    // One solve with the factor, without refinement: for products with the
    // inverse where the factor's rounding does not matter.
    std::vector<double> solve_once(std::span<const double> q) const;
    // The rise of every cell of the grid (column-major) for the heat per
    // film cell, refined like solve().
    std::vector<double> solve_grid(std::span<const double> q) const;

    const ThermalGrid& grid() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace karvento
