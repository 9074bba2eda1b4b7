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

// Pivot steps applied in one pass over a row. The x87 register stack holds
// the row value, one multiplier per step and the product being formed, so
// at most six steps fit.
constexpr int kStepsPerPass = 6;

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
        const int c_lo = std::max(1, r - a.lower());
        const int c_hi = std::min(N, r + a.upper());
        long double* row = a.row_base(r);
        const long double* src = a.row_base(from_row);
        // Only columns that move need rewriting in a row that stays.
        for (int c = from_row == r ? std::max(c_lo, m) : c_lo; c <= c_hi; ++c) {
            const int from_col = c >= m ? c + 1 : c;
            row[c] = a.stored(from_row, from_col) ? src[from_col] : 0.0L;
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

// One pivot step of a pass as the rows below see it.
struct PivotStep {
    const long double* row;  // the pivot row, complete once its own debts are paid
    int last_col;            // its reach when it was the pivot row
};

// The updates a row owes to the columns right of a pass's pivot columns, in
// the order of the steps that decided them.
struct Debts {
    int count = 0;
    long double factor[kStepsPerPass];
    int step[kStepsPerPass];  // index into the pass's PivotSteps
};

// row[c] −= f[0]·u[0][c], then −= f[1]·u[1][c], ... for first ≤ c ≤ last:
// each element meets the steps in their order and stays in a register
// between them, so its value is the one the steps one at a time give.
template <int S>
void Subtract(long double* row, int first, int last, const long double* const* pivot_rows, const long double* factors)
{
    const long double* u[S];
    long double f[S];
    for (int j = 0; j < S; ++j) {
        u[j] = pivot_rows[j];
        f[j] = factors[j];
    }
    for (int c = first; c <= last; ++c) {
        long double x = row[c];
        for (int j = 0; j < S; ++j) x = x - f[j] * u[j][c];
        row[c] = x;
    }
}

template <int S = kStepsPerPass>
void SubtractSteps(int count, long double* row, int first, int last, const long double* const* u, const long double* f)
{
    if (count == S) Subtract<S>(row, first, last, u, f);
    else if constexpr (S > 1) SubtractSteps<S - 1>(count, row, first, last, u, f);
}

// Pays a row's debts on the columns from `first` on: every step up to its
// pivot row's last column. Where pivot rows end at different columns the
// columns split into stretches with fewer steps.
void PayDebts(long double* row, int first, const Debts& debts, const PivotStep* steps)
{
    const long double* u[kStepsPerPass];
    long double f[kStepsPerPass];
    int last[kStepsPerPass];
    int count = 0;
    for (int i = 0; i < debts.count; ++i) {
        const PivotStep& step = steps[debts.step[i]];
        if (step.last_col < first) continue;
        u[count] = step.row;
        f[count] = debts.factor[i];
        last[count] = step.last_col;
        ++count;
    }
    while (count > 0) {
        const int end = *std::min_element(last, last + count);
        SubtractSteps(count, row, first, end, u, f);
        first = end + 1;
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if (last[i] < first) continue;
            u[kept] = u[i];
            f[kept] = f[i];
            last[kept] = last[i];
            ++kept;
        }
        count = kept;
    }
}

// Step 3: forward elimination with partial pivoting, kStepsPerPass steps per
// pass. Every step runs one at a time on the pass's pivot columns: the pivot
// search, the row exchange and the skip test see exactly the values of the
// plain order. The columns right of them take each row's updates of the
// whole pass at once, in step order. Returns false if a column has no pivot.
bool Eliminate(BandMatrix& a, long double* b, int N, int kl)
{
    std::vector<int>& reach = a.reach();
    std::vector<Debts> debts(static_cast<std::size_t>(kStepsPerPass + kl + 1));
    PivotStep steps[kStepsPerPass];
    for (int k0 = 1; k0 <= N - 1; k0 += kStepsPerPass) {
        const int step_count = std::min(kStepsPerPass, N - k0);
        const int panel_last = k0 + step_count - 1;          // last pivot column of the pass
        const int pass_last_row = std::min(N, panel_last + kl);
        for (int r = k0; r <= pass_last_row; ++r) debts[r - k0].count = 0;

        for (int j = 0; j < step_count; ++j) {
            const int k = k0 + j;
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
            if (p == 0) return false;

            // 3.2 Row exchange from column k on, with the source entries and
            // the debts that the rows carry.
            if (p != k) {
                long double* row_k = a.row_base(k);
                long double* row_p = a.row_base(p);
                const int last = std::max(reach[k], reach[p]);
                for (int c = k; c <= last; ++c) std::swap(row_k[c], row_p[c]);
                std::swap(b[k], b[p]);
                std::swap(reach[k], reach[p]);
                std::swap(debts[k - k0], debts[p - k0]);
            }

            // 3.3 Elimination, column k included; rows with a negligible
            // entry in column k stay as they are. The pivot columns are
            // updated now, the columns right of them become debts.
            const long double* pivot_row = a.row_base(k);
            const long double pivot = pivot_row[k];
            const int last_col = reach[k];
            steps[j] = {pivot_row, last_col};
            const int now_last = std::min(last_col, panel_last);
            for (int r = k + 1; r <= last_row; ++r) {
                long double* row = a.row_base(r);
                long double f = row[k];
                if (std::fabs(f) < kSkipThreshold) continue;
                f = f / pivot;
                b[r] = b[r] - f * b[k];
                for (int c = k; c <= now_last; ++c) row[c] = row[c] - f * pivot_row[c];
                Debts& d = debts[r - k0];
                d.factor[d.count] = f;
                d.step[d.count] = j;
                ++d.count;
                reach[r] = std::max(reach[r], last_col);
            }
        }

        // 3.4 The columns right of the pivot columns, rows in ascending
        // order: a pivot row has paid its own debts before a row below uses it.
        for (int r = k0 + 1; r <= pass_last_row; ++r)
            if (debts[r - k0].count > 0) PayDebts(a.row_base(r), panel_last + 1, debts[r - k0], steps);
    }
    return true;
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

    if (!Eliminate(a, b, N, kl)) return SolveResult::Singular;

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
