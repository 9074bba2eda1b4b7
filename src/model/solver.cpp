// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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
// the row value, one multiplier per step and the pivot value being formed,
// so at most six steps fit; five were the fastest in paired runs.
constexpr int kStepsPerPass = 5;

// Whether v is not ±0, as v != 0 in the x87 registers decides it, from its
// bits: a zero has neither significand nor exponent bits.
bool NonZero(const long double& v)
{
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &v, sizeof significand);
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&v) + sizeof significand, sizeof sign_exponent);
    return significand != 0 || (sign_exponent & 0x7fff) != 0;
}

// Copies `count` values of 80 bits bit for bit from from_row[from] on to
// to_row[to] on; the ranges may overlap.
void MoveValues(long double* to_row, int to, const long double* from_row, int from, int count)
{
    if (count > 0) std::memmove(to_row + to, from_row + from, static_cast<std::size_t>(count) * sizeof(long double));
}

// Steps 1 and 2: drop row and column m. The reduced element (r, c) is the
// original (r + [r ≥ m], c + [c ≥ m]); rows are rewritten in ascending order,
// each reading only rows and columns not yet rewritten. Returns the lower and
// upper bandwidth of the reduced system.
void RemoveReference(BandMatrix& a, NodeVector& source, int n, int m, int& kl, int& ku)
{
    const int N = n - 1;
    const int B = a.band();
    kl = 0;
    ku = 0;
    for (int r = 1; r <= N; ++r) {
        const int c_lo = std::max(1, r - a.lower());
        const int c_hi = std::min(N, r + a.upper());
        long double* row = a.row_base(r);
        if (r >= m) {
            // 1.1 Row r + 1 moves up: its columns left of m stay (where its
            // window holds them), the others move one to the left.
            const long double* src = a.row_base(r + 1);
            const int keep_lo = std::max(c_lo, r + 1 - B), keep_hi = std::min(c_hi, m - 1);
            for (int c = c_lo; c < std::min(keep_lo, m); ++c) row[c] = 0.0L;
            MoveValues(row, keep_lo, src, keep_lo, keep_hi - keep_lo + 1);
            const int shift_lo = std::max(c_lo, m);
            MoveValues(row, shift_lo, src, shift_lo + 1, c_hi - shift_lo + 1);
            source[r] = source[r + 1];
        } else {
            // 1.2 A row above m keeps its place; its columns from m on move
            // one to the left, the last stored one becomes zero.
            const int shift_lo = std::max(c_lo, m), shift_hi = std::min(c_hi, r + a.upper() - 1);
            MoveValues(row, shift_lo, row, shift_lo + 1, shift_hi - shift_lo + 1);
            if (c_hi == r + a.upper() && c_hi >= shift_lo) row[c_hi] = 0.0L;
        }
        // 2. The bandwidths: only columns outside the band found so far can widen it.
        for (int c = c_lo; c < r - kl && c <= c_hi; ++c)
            if (NonZero(row[c])) {
                kl = r - c;
                break;
            }
        for (int c = c_hi; c > r + ku && c >= c_lo; --c)
            if (NonZero(row[c])) {
                ku = c - r;
                break;
            }
    }
}

// A value of 80 bits as two doubles whose x87 sum is the value exactly.
struct SplitValue {
    double hi, lo;
};

// One pivot step of a pass as the rows below see it.
struct PivotStep {
    const long double* row;     // the pivot row, complete once its own debts are paid
    const long double* source;  // its source entry, likewise
    int last_col;            // its reach when it was the pivot row
    // row[c] = split[c − first].hi + split[c − first].lo exactly for c ≥ first,
    // or null.
    const SplitValue* split;
    int first;
};

// The updates a row owes to the columns right of a pass's pivot columns, in
// the order of the steps that decided them.
struct Debts {
    int count = 0;
    long double factor[kStepsPerPass];
    int step[kStepsPerPass];  // index into the pass's PivotSteps
};

// Splits v into two doubles whose x87 sum is v exactly, if there are such:
// two 64-bit loads and an add cost a third of one 80-bit load. Values beyond
// the range of double, infinities and NaNs have none.
bool SplitExactly(long double v, SplitValue& out)
{
    out.hi = static_cast<double>(v);
    out.lo = out.hi == 0.0 ? out.hi : static_cast<double>(v - out.hi);
    // Equal values give equal products; a zero keeps its sign in h + h.
    return static_cast<long double>(out.hi) + out.lo == v;
}

// A pivot row's values from column first to last, split; false if one of
// them has no split.
bool SplitExactly(const long double* row, int first, int last, SplitValue* split)
{
    for (int c = first; c <= last; ++c)
        if (!SplitExactly(row[c], split[c - first])) return false;
    return true;
}

// One step's part in a row's debts: the row's multiplier, the pivot row's
// values from the first column paid on, whole or split, and the index of the
// last column it reaches.
struct Term {
    const long double* factor;
    const long double* pivot;
    const SplitValue* split;
    int end;
};

// row[i] −= f[0]·u[0][i], then −= f[1]·u[1][i], ... for 0 ≤ i < count, where
// step j stops after index terms[j].end: each element meets the steps in
// their order and stays in a register between them, so its value is the one
// the steps one at a time give. The steps all reach the indices up to
// common_end; beyond it, where pivot rows end at different columns, each
// element takes the steps that reach it.
template <int S, bool kSplit>
void Subtract(long double* row, int common_end, int count, const Term* terms)
{
    long double f[S];
    const long double* u[S];
    const SplitValue* v[S];
    int end[S];
    for (int j = 0; j < S; ++j) {
        f[j] = *terms[j].factor;
        u[j] = terms[j].pivot;
        v[j] = terms[j].split;
        end[j] = terms[j].end;
    }
    const auto value = [&](int j, int i) {
        if constexpr (kSplit) return static_cast<long double>(v[j][i].hi) + v[j][i].lo;
        else return u[j][i];
    };
    for (int i = 0; i <= common_end; ++i) {
        long double x = row[i];
#pragma GCC unroll 8
        for (int j = 0; j < S; ++j) x = x - f[j] * value(j, i);
        row[i] = x;
    }
    for (int i = common_end + 1; i < count; ++i) {
        long double x = row[i];
#pragma GCC unroll 8
        for (int j = 0; j < S; ++j)
            if (i <= end[j]) x = x - f[j] * value(j, i);
        row[i] = x;
    }
}

template <int S = kStepsPerPass>
void SubtractSteps(int steps, bool split, long double* row, int common_end, int count, const Term* terms)
{
    if (steps == S) {
        if (split) Subtract<S, true>(row, common_end, count, terms);
        else Subtract<S, false>(row, common_end, count, terms);
    } else if constexpr (S > 1) {
        SubtractSteps<S - 1>(steps, split, row, common_end, count, terms);
    }
}

// Pays a row's debts: its source entry takes every step, the columns from
// `first` on every step up to its pivot row's last column, in step order.
void PayDebts(long double* row, long double& source, int first, const Debts& debts, const PivotStep* steps)
{
    long double s = source;
    for (int i = 0; i < debts.count; ++i) s = s - debts.factor[i] * *steps[debts.step[i]].source;
    source = s;

    Term terms[kStepsPerPass];
    int count = 0;
    int common_last = std::numeric_limits<int>::max(), final_last = first - 1;
    bool split = true;
    for (int i = 0; i < debts.count; ++i) {
        const PivotStep& step = steps[debts.step[i]];
        if (step.last_col < first) continue;
        const bool has_split = step.split != nullptr;
        terms[count] = {&debts.factor[i], step.row + first,
                        has_split ? step.split + (first - step.first) : nullptr, step.last_col - first};
        common_last = std::min(common_last, step.last_col);
        final_last = std::max(final_last, step.last_col);
        split = split && has_split;
        ++count;
    }
    if (count > 0) SubtractSteps(count, split, row + first, common_last - first, final_last - first + 1, terms);
}

// Step 3: forward elimination with partial pivoting, kStepsPerPass steps per
// pass. Every step runs one at a time on the pass's pivot columns: the pivot
// search, the row exchange and the skip test see exactly the values of the
// plain order. The columns right of them take each row's updates of the
// whole pass at once, in step order. Returns false if a column has no pivot.
bool Eliminate(BandMatrix& a, long double* b, int N, int kl, int ku)
{
    std::vector<int>& reach = a.reach();
    std::vector<Debts> debts(static_cast<std::size_t>(kStepsPerPass + kl + 1));
    PivotStep steps[kStepsPerPass];
    // A pivot row reaches at most kl + ku columns right of its pivot column.
    const std::size_t split_width = static_cast<std::size_t>(kl + ku + 1);
    std::vector<SplitValue> split(kStepsPerPass * split_width);
    for (int k0 = 1; k0 <= N - 1; k0 += kStepsPerPass) {
        const int step_count = std::min(kStepsPerPass, N - k0);
        const int panel_last = k0 + step_count - 1;          // last pivot column of the pass
        const int pass_last_row = std::min(N, panel_last + kl);
        for (int r = k0; r <= pass_last_row; ++r) debts[r - k0].count = 0;

        for (int j = 0; j < step_count; ++j) {
            const int k = k0 + j;
            const int last_row = std::min(N, k + kl);  // below it column k is zero

            // 3.1 Pivot search: the first row of largest magnitude. A new
            // largest is rare, so a branch beats a chain of conditional moves.
            long double largest = 0.0L;
            int p = 0;
            for (int r = k; r <= last_row; ++r) {
                const long double magnitude = std::fabs(a.row_base(r)[k]);
                if (__builtin_expect(magnitude > largest, 0)) {
                    largest = magnitude;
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
            // updated now, the source entries and the columns right of the
            // pivot columns become debts.
            const long double* pivot_row = a.row_base(k);
            const long double pivot = pivot_row[k];
            const int last_col = reach[k];
            steps[j] = {pivot_row, &b[k], last_col, nullptr, panel_last + 1};
            const int now_last = std::min(last_col, panel_last);
            for (int r = k + 1; r <= last_row; ++r) {
                long double* row = a.row_base(r);
                const long double entry = row[k];
                if (std::fabs(entry) < kSkipThreshold) continue;
                const long double f = entry / pivot;
                row[k] = entry - f * pivot;
                for (int c = k + 1; c <= now_last; ++c) row[c] = row[c] - f * pivot_row[c];
                Debts& d = debts[r - k0];
                d.factor[d.count] = f;
                d.step[d.count] = j;
                ++d.count;
                reach[r] = std::max(reach[r], last_col);
            }
        }

        // 3.4 The debts, rows in ascending order: a pivot row has paid its
        // own, and is split, before a row below uses it.
        for (int r = k0; r <= pass_last_row; ++r) {
            if (debts[r - k0].count > 0) PayDebts(a.row_base(r), b[r], panel_last + 1, debts[r - k0], steps);
            if (r <= panel_last) {
                PivotStep& step = steps[r - k0];
                SplitValue* values = split.data() + static_cast<std::size_t>(r - k0) * split_width;
                if (SplitExactly(step.row, step.first, step.last_col, values)) step.split = values;
            }
        }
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

    if (!Eliminate(a, b, N, kl, ku)) return SolveResult::Singular;

    // Step 4: back substitution. Only the last diagonal entry was never a
    // pivot, so it alone can be zero here.
    if (a.row_base(N)[N] == 0.0L) return SolveResult::Singular;
    // The potentials are split as they come, like the pivot rows; a row
    // reaching one that has no split takes the whole values.
    long double* x = potential.begin();
    std::vector<SplitValue> split(static_cast<std::size_t>(N) + 1);
    int lowest_unsplit = N + 1;
    for (int k = N; k >= 1; --k) {
        const long double* row = a.row_base(k);
        long double s = b[k];
        if (reach[k] < lowest_unsplit) {
            for (int j = k + 1; j <= reach[k]; ++j)
                s = s - (static_cast<long double>(split[j].hi) + split[j].lo) * row[j];
        } else {
            for (int j = k + 1; j <= reach[k]; ++j) s = s - x[j] * row[j];
        }
        x[k] = s / row[k];
        if (!std::isfinite(x[k])) return SolveResult::Singular;
        if (!SplitExactly(x[k], split[k])) lowest_unsplit = k;
    }

    // Step 5: re-insert the reference node at potential 0.
    for (int k = N; k >= m; --k) x[k + 1] = x[k];
    x[m] = 0.0L;
    return SolveResult::Ok;
}

}  // namespace karvento
