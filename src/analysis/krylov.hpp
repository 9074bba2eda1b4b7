// SPDX-License-Identifier: GPL-3.0-or-later
// Krylov methods for an operator known only by its products y = A·x (the
// coupled electro-thermal Jacobian): the Arnoldi process, GMRES for A·x = b,
// and the rightmost Ritz value as an estimate of A's rightmost eigenvalue.
#pragma once

#include <functional>
#include <vector>

namespace karvento {

// y = A·x; y comes sized to x.
using LinearOperator = std::function<void(const std::vector<double>& x, std::vector<double>& y)>;

// An orthonormal basis v_0, v_1, … of the Krylov space of A and a start
// vector, with the Hessenberg matrix H of A in that basis
// (A·v_k = Σ_{i ≤ k+1} H(i, k)·v_i). Modified Gram-Schmidt, orthogonalised
// twice (the basis stays orthogonal to rounding).
class Arnoldi {
public:
    Arnoldi(LinearOperator a, const std::vector<double>& start);

    // Adds v_{k+1}: false when the space is invariant (H(k+1, k) = 0, no
    // vector added) or the start vector was 0.
    bool step();

    int size() const { return static_cast<int>(h_.size()); }  // columns of H so far
    double start_norm() const { return start_norm_; }
    double h(int i, int k) const { return h_[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]; }
    const std::vector<double>& basis(int k) const { return basis_[static_cast<std::size_t>(k)]; }

private:
    LinearOperator a_;
    double start_norm_ = 0;
    std::vector<std::vector<double>> basis_;
    std::vector<std::vector<double>> h_;  // column k holds H(0..k+1, k)
    bool pending_ = false;                 // the last basis vector is v_{k+1}, not yet a column
};

struct GmresResult {
    std::vector<double> x;
    int iterations = 0;
    double relative_residual = 0;  // ‖b − A·x‖ / ‖b‖ as GMRES tracks it
};

// Solves A·x = b from x = 0 until ‖b − A·x‖ ≤ tolerance·‖b‖ or after
// max_iterations products (no restarts).
GmresResult Gmres(const LinearOperator& a, const std::vector<double>& b, double tolerance, int max_iterations);

// The largest real part among the eigenvalues of the Hessenberg matrix
// (LAPACK dhseqr) after Arnoldi steps from `start`: at most `steps`, fewer
// when the value changes by no more than `tolerance` over two steps or the
// space is invariant. Arnoldi finds the outer eigenvalues first, so this
// estimates A's rightmost eigenvalue when it lies apart from the bulk.
// 0 when A·start = 0.
double RightmostRitzValue(const LinearOperator& a, const std::vector<double>& start, int steps, double tolerance = 0);

}  // namespace karvento
