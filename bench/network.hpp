// SPDX-License-Identifier: GPL-3.0-or-later
// The resistor network of an arrangement as the calculation assembles it,
// for the comparison solvers of the benchmarks: four resistors per cell on
// its sides, the electrode nodes at the lower-left corners of the last Plus
// and Minus cells in scan order.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dense_oracle.hpp"
#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"

namespace karvento::bench {

struct Side {
    int a, b;       // node indices, 1-based
    long double g;  // conductance
};

struct Network {
    std::vector<Side> sides;
    int node_count = 0;
    int plus_node = 0, minus_node = 0;
};

inline Network CellNetwork(const Arrangement& s, const GridGeometry& grid)
{
    Network net;
    net.node_count = grid.node_count;
    for (int i = 0; i < grid.nx; ++i) {
        for (int j = 0; j < grid.ny; ++j) {
            const Material m = s.quad[i][j];
            const long double g = s.edge_conductance[material_code(m)];
            const int ll = NodeIndex(grid, i, j), lr = ll + 1, ul = NodeIndex(grid, i, j + 1), ur = ul + 1;
            if (m == Material::Plus) net.plus_node = ll;
            if (m == Material::Minus) net.minus_node = ll;
            for (const Side side : {Side{ll, lr, g}, Side{lr, ur, g}, Side{ur, ul, g}, Side{ll, ul, g}})
                net.sides.push_back(side);
        }
    }
    return net;
}

// The literal algorithm on the network: clear a dense matrix of the full
// capacity, assemble the sides into it, eliminate every row over every
// column. Returns the resistance; aborts if the system is singular.
inline long double DenseResistance(const Network& net)
{
    testing::DenseSystem dense(kNodeCapacity - 1);
    std::fill(dense.a.begin(), dense.a.end(), 0.0L);
    for (const Side side : net.sides) {
        dense.at(side.a, side.a) = dense.at(side.a, side.a) + side.g;
        dense.at(side.b, side.b) = dense.at(side.b, side.b) + side.g;
        dense.at(side.a, side.b) = dense.at(side.a, side.b) - side.g;
        dense.at(side.b, side.a) = dense.at(side.b, side.a) - side.g;
    }
    dense.source[net.plus_node] = 1.0L;
    dense.source[net.minus_node] = -1.0L;
    if (!testing::DenseGaussSolve(dense, net.minus_node)) std::abort();
    return dense.potential[net.plus_node];
}

}  // namespace karvento::bench
