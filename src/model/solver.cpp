#include "solver.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "checked.hpp"
#include "fpu.hpp"

namespace karvento {

namespace {

// Rows below the threshold in the pivot column are left alone in a step.
// 1E-500 exists only in the extended format.
constexpr long double kSkipThreshold = 1E-500L;

// Steps 1 and 2: drop row and column m. The reduced element (r, c) is the
// original (r + [r ≥ m], c + [c ≥ m]); rows are rewritten in ascending order,
// each reading only rows and columns not yet rewritten. Returns the lower and
// upper bandwidth of the reduced system.
void RemoveReference(BandMatrix& a, NodeVector& source, int n, int m, int& kl, int& ku)
{
    const int N = n - 1;
    kl = 0;
    ku = 0;
    for (int r = 1; r <= N; ++r) {
        const int from_row = r >= m ? r + 1 : r;
        const int c_lo = std::max(1, r - BandMatrix::kLower);
        const int c_hi = std::min(N, r + BandMatrix::kUpper);
        long double* row = a.row_base(r);
        const long double* src = a.row_base(from_row);
        // Only columns that move need rewriting in a row that stays.
        for (int c = from_row == r ? std::max(c_lo, m) : c_lo; c <= c_hi; ++c) {
            const int from_col = c >= m ? c + 1 : c;
            row[c] = BandMatrix::stored(from_row, from_col) ? src[from_col] : 0.0L;
        }
        for (int c = c_lo; c <= c_hi; ++c) {
            if (row[c] != 0.0L) {
                kl = std::max(kl, r - c);
                ku = std::max(ku, c - r);
            }
        }
        source[r] = source[from_row];
    }
}

}  // namespace

SolveResult GaussSolve(BandMatrix& a, NodeVector& potential, NodeVector& source, int node_count, int minus_node)
{
    const int n = node_count;
    const int m = minus_node;
    if (n < 2 || n >= a.rows() || n >= static_cast<int>(NodeVector::capacity) || m < 1 || m > n)
        throw RangeError("Gleichungssystem mit " + std::to_string(n) + " Knoten und Bezugsknoten " +
                         std::to_string(m) + " ist unzulässig");
    EnsureExtendedPrecision();

    const int N = n - 1;
    int kl = 0, ku = 0;
    RemoveReference(a, source, n, m, kl, ku);

    // reach[r]: the last column that row r can hold a non-zero in. Row
    // exchanges and updates carry a pivot row's reach into other rows, so a
    // row grows at most to r + kl + ku, which the band storage has room for.
    std::vector<int>& reach = a.reach();
    for (int r = 1; r <= N; ++r) reach[r] = std::min(N, r + ku);
    long double* b = source.begin();

    // Step 3: forward elimination.
    for (int k = 1; k <= N - 1; ++k) {
        const int last_row = std::min(N, k + kl);  // below it column k is zero

        // 3.1 Pivot search: the first row of largest magnitude.
        long double best = 0.0L;
        int p = 0;
        for (int r = k; r <= last_row; ++r) {
            const long double v = a.row_base(r)[k];
            if (std::fabs(v) > std::fabs(best)) {
                best = v;
                p = r;
            }
        }
        if (p == 0) return SolveResult::Singular;

        // 3.2 Row exchange from column k on, with the source entries.
        if (p != k) {
            long double* row_k = a.row_base(k);
            long double* row_p = a.row_base(p);
            const int last = std::max(reach[k], reach[p]);
            for (int c = k; c <= last; ++c) std::swap(row_k[c], row_p[c]);
            std::swap(b[k], b[p]);
            std::swap(reach[k], reach[p]);
        }

        // 3.3 Elimination, column k included; rows with a negligible entry
        // in column k stay as they are.
        const long double* pivot_row = a.row_base(k);
        const long double pivot = pivot_row[k];
        const int last_col = reach[k];
        for (int r = k + 1; r <= last_row; ++r) {
            long double* row = a.row_base(r);
            long double f = row[k];
            if (std::fabs(f) < kSkipThreshold) continue;
            f = f / pivot;
            b[r] = b[r] - f * b[k];
            for (int c = k; c <= last_col; ++c) row[c] = row[c] - f * pivot_row[c];
            reach[r] = std::max(reach[r], last_col);
        }
    }

    // Step 4: back substitution. Only the last diagonal entry was never a
    // pivot, so it alone can be zero here.
    if (a.row_base(N)[N] == 0.0L) return SolveResult::Singular;
    long double* x = potential.begin();
    for (int k = N; k >= 1; --k) {
        const long double* row = a.row_base(k);
        long double s = b[k];
        for (int j = k + 1; j <= reach[k]; ++j) s = s - x[j] * row[j];
        x[k] = s / row[k];
        if (!std::isfinite(x[k])) return SolveResult::Singular;
    }

    // Step 5: re-insert the reference node at potential 0.
    for (int k = N; k >= m; --k) x[k + 1] = x[k];
    x[m] = 0.0L;
    return SolveResult::Ok;
}

}  // namespace karvento
