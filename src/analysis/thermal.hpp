// SPDX-License-Identifier: GPL-3.0-or-later
// The substrate under the film, on the film's grid of cells: in steady
// state each cell gives heat to its four neighbours through the substrate's
// lateral conductance and to the ambient through both faces (or a heat
// sink); the edges of the grid are adiabatic. With u the rise of each cell
// over the ambient (K) and q the heat the film dissipates in it (W),
//
//     Σ_neighbours G_lat·(u_c − u_n) + G_sink·u_c = q_c,
//
// G_lat = k·t (W/K between two square cells: the face a·t over the distance
// a) and G_sink = h·a². The matrix is symmetric positive definite; it is
// factorised once (CHOLMOD) and solved for as many heat vectors as needed.
#pragma once

#include <memory>
#include <span>
#include <vector>

namespace karvento {

class ThermalSystem {
public:
    ThermalSystem();
    ~ThermalSystem();
    ThermalSystem(ThermalSystem&&) noexcept;
    ThermalSystem& operator=(ThermalSystem&&) noexcept;

    // Assembles and factorises the system of a columns × rows grid; the
    // conductances are finite and > 0, columns and rows ≥ 1. Throws
    // std::bad_alloc when memory runs out.
    void compute(int columns, int rows, double lateral_w_per_k, double sink_w_per_k);

    // The rise per cell (column-major like Film::cells: (i, j) at i·rows + j)
    // for the heat per cell q. The factor's rounding is removed by
    // iterative refinement with the residual in the form of temperature
    // differences, which stays accurate when the lateral conductance
    // exceeds the sink's by many orders (a nearly uniform temperature):
    // Σ G_sink·u = Σ q then holds to rounding.
    std::vector<double> solve(std::span<const double> q) const;
    // One solve with the factor, without refinement: for products with the
    // inverse where the factor's rounding does not matter.
    std::vector<double> solve_once(std::span<const double> q) const;

    int columns() const;
    int rows() const;
    double lateral() const;  // G_lat, W/K
    double sink() const;     // G_sink, W/K

    // q − (the system times u), per cell.
    std::vector<double> residual(std::span<const double> q, std::span<const double> u) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace karvento
