// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/krylov.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

extern "C" {
// LAPACK: eigenvalues of an upper Hessenberg matrix.
void dhseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi, double* h, const int* ldh,
             double* wr, double* wi, double* z, const int* ldz, double* work, const int* lwork, int* info,
             std::size_t job_length, std::size_t compz_length);
}

namespace karvento {

namespace {

// Sums over the length of x, so y must be at least as long as x.
double Dot(const std::vector<double>& x, const std::vector<double>& y)
{
    double s = 0;
    for (std::size_t k = 0; k < x.size(); ++k) s += x[k] * y[k];
    return s;
}

double Norm(const std::vector<double>& x) { return std::sqrt(Dot(x, x)); }

}  // namespace

// A start vector whose norm is zero, NaN or infinite leaves the basis empty and pending_ false, so
// every step() returns false and size() stays 0.
Arnoldi::Arnoldi(LinearOperator a, const std::vector<double>& start) : a_(std::move(a))
{
    start_norm_ = Norm(start);
    if (!(start_norm_ > 0) || !std::isfinite(start_norm_)) return;
    std::vector<double> v = start;
    for (double& e : v) e /= start_norm_;
    basis_.push_back(std::move(v));
    pending_ = true;
}

bool Arnoldi::step()
{
    if (!pending_) return false;
    // k indexes the newest basis vector, whose product A·v_k becomes column k of H.
    const std::size_t k = basis_.size() - 1;
    std::vector<double> w(basis_[k].size());
    a_(basis_[k], w);
    // Column k holds H(0..k+1, k): k + 2 entries.
    std::vector<double> column(k + 2, 0.0);
    // The norm of A·v_k before projection is the scale for the invariance test below, so the test
    // is relative: with ‖A·v_k‖ = 2 the space counts as invariant once the remainder is at most
    // 2e-14.
    const double before = Norm(w);
    // The second pass removes what rounding left of the basis directions after the first; its
    // coefficients are added to those of the first, so H stays consistent with the vector actually
    // kept.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i <= k; ++i) {
            const double c = Dot(w, basis_[i]);
            column[i] += c;
            for (std::size_t e = 0; e < w.size(); ++e) w[e] -= c * basis_[i][e];
        }
    }
    const double norm = Norm(w);
    column[k + 1] = norm;
    h_.push_back(std::move(column));
    // What is left after removing the basis' directions is rounding: the
    // space is invariant.
    if (!(norm > 1e-14 * before) || !std::isfinite(norm)) {
        // The column is still appended, with H(k+1, k) = 0, so size() counts it; clearing pending_
        // makes later calls return false without adding a column.
        h_.back()[k + 1] = 0;
        pending_ = false;
        return false;
    }
    for (double& e : w) e /= norm;
    basis_.push_back(std::move(w));
    return true;
}

// 1. Arnoldi steps, each followed by the Givens rotations that keep the
//    Hessenberg matrix upper triangular, so the residual norm is known.
// 2. Back substitution for the coefficients of the basis vectors.
GmresResult Gmres(const LinearOperator& a, const std::vector<double>& b, double tolerance, int max_iterations)
{
    GmresResult result;
    result.x.assign(b.size(), 0.0);
    Arnoldi arnoldi(a, b);
    const double beta = arnoldi.start_norm();
    // A zero b returns x = 0 with no iterations and residual 0.
    if (!(beta > 0)) return result;

    std::vector<std::vector<double>> r;  // the rotated columns
    // g is the right-hand side β·e_0 under the rotations; its last entry is the residual norm of
    // the current least-squares problem.
    std::vector<double> cs, sn, g{beta};
    int k = 0;
    for (; k < max_iterations; ++k) {
        const bool grew = arnoldi.step();
        std::vector<double> column(static_cast<std::size_t>(k) + 2);
        for (int i = 0; i <= k + 1; ++i) column[static_cast<std::size_t>(i)] = arnoldi.h(i, k);
        // Earlier rotations are applied to the new column in order, so it matches the triangle
        // already built.
        for (int i = 0; i < k; ++i) {
            const double x = column[i], y = column[i + 1];
            column[i] = cs[i] * x + sn[i] * y;
            column[i + 1] = -sn[i] * x + cs[i] * y;
        }
        const double x = column[k], y = column[k + 1];
        const double rho = std::hypot(x, y);
        // A zero pair takes the identity rotation. Example: (x, y) = (3, 4) gives ρ = 5, cos 0.6,
        // sin 0.8, so g[k] = 0.6·g[k] and g[k+1] = −0.8·g[k], a relative residual of 0.8 from the
        // first step.
        cs.push_back(rho > 0 ? x / rho : 1.0);
        sn.push_back(rho > 0 ? y / rho : 0.0);
        column[k] = rho;
        column[k + 1] = 0;
        g.push_back(-sn[k] * g[k]);
        g[k] = cs[k] * g[k];
        r.push_back(std::move(column));
        result.relative_residual = std::abs(g[k + 1]) / beta;
        // An invariant space means the least-squares solution is exact in it; either way this
        // column is used, so k is raised to count it.
        if (!grew || result.relative_residual <= tolerance) {
            ++k;
            break;
        }
    }
    // k columns were used: the loop leaves with k = max_iterations when it runs out.
    result.iterations = k;
    std::vector<double> y(static_cast<std::size_t>(k));
    for (int i = k - 1; i >= 0; --i) {
        double s = g[i];
        // r[j][i] is row i of column j, so this subtracts the already solved coefficients of the
        // upper triangle.
        for (int j = i + 1; j < k; ++j) s -= r[j][i] * y[j];
        // A zero diagonal gives that basis vector no weight.
        y[i] = r[i][i] != 0 ? s / r[i][i] : 0.0;
    }
    for (int i = 0; i < k; ++i) {
        const std::vector<double>& v = arnoldi.basis(i);
        for (std::size_t e = 0; e < v.size(); ++e) result.x[e] += y[i] * v[e];
    }
    return result;
}

namespace {

// The largest real part among the eigenvalues of the first n columns of
// the Arnoldi process' Hessenberg matrix.
double RightmostEigenvalue(const Arnoldi& arnoldi, int n)
{
    // Only the leading n×n block is copied; the min drops H(n, n−1) of the last column, which lies
    // outside it.
    std::vector<double> h(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);  // column-major
    for (int k = 0; k < n; ++k)
        for (int i = 0; i <= std::min(k + 1, n - 1); ++i) h[static_cast<std::size_t>(k) * n + i] = arnoldi.h(i, k);
    std::vector<double> wr(static_cast<std::size_t>(n)), wi(static_cast<std::size_t>(n));
    const int one = 1, lwork = std::max(1, 11 * n);
    std::vector<double> work(static_cast<std::size_t>(lwork));
    double z = 0;
    int info = 0;
    // Job "E" asks for eigenvalues only and "N" for no Schur vectors, so z is a placeholder with
    // leading dimension 1; ilo = 1, ihi = n take the whole matrix. The last two arguments are the
    // lengths of the two one-character strings.
    dhseqr_("E", "N", &n, &one, &n, h.data(), &n, wr.data(), wi.data(), &z, &one, work.data(), &lwork, &info, 1, 1);
    // A LAPACK failure shows as NaN.
    if (info != 0) return std::numeric_limits<double>::quiet_NaN();
    return *std::max_element(wr.begin(), wr.end());
}

}  // namespace

double RightmostRitzValue(const LinearOperator& a, const std::vector<double>& start, int steps, double tolerance)
{
    Arnoldi arnoldi(a, start);
    double last = std::numeric_limits<double>::quiet_NaN();
    while (arnoldi.size() < steps) {
        const bool grew = arnoldi.step();
        const int n = arnoldi.size();
        // No columns means the constructor rejected the start vector.
        if (n == 0) return 0.0;
        if (!grew) return RightmostEigenvalue(arnoldi, n);
        // Ritz values are compared every second step; the first comparison against NaN always
        // fails, so at least two evaluations are made, and with tolerance 0 only an exact repeat
        // stops early.
        if (n % 2 == 0) {
            const double value = RightmostEigenvalue(arnoldi, n);
            if (std::abs(value - last) <= tolerance) return value;
            last = value;
        }
    }
    // steps ≤ 0 runs no step and returns 0.
    return arnoldi.size() == 0 ? 0.0 : RightmostEigenvalue(arnoldi, arnoldi.size());
}

}  // namespace karvento
