// SPDX-License-Identifier: GPL-3.0-or-later
// Gaussian elimination with partial pivoting on the banded nodal matrix.
// Every value it produces has the bits of the plain elimination, one pivot
// step after another over every row and column in 80-bit long double: it
// only keeps values in registers across several steps and loads them more
// cheaply, never changes an operation or its order.
#pragma once

#include "model/band_matrix.hpp"
#include "model/solution.hpp"

namespace karvento {

enum class SolveResult { Ok, Singular };

// Solves the nodal equations of nodes 1..node_count with node minus_node as
// the reference at potential 0. On entry rows and columns 1..node_count of
// matrix and entries 1..node_count of source hold the system; on return
// potential[1..node_count] holds the node potentials (matrix and source hold
// intermediate values). Returns Singular when a column has no non-zero pivot
// or a potential is not finite; potential then holds nothing meaningful.
SolveResult GaussSolve(BandMatrix& matrix, NodeVector& potential, NodeVector& source, int node_count,
                       int minus_node);

}  // namespace karvento
