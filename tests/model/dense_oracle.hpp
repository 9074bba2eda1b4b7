// SPDX-License-Identifier: GPL-3.0-or-later
// The elimination exactly as written down, on a dense (n+1) × (n+1) matrix:
// the reference against which the band solver must agree bit for bit.
#pragma once

#include <cmath>
#include <vector>

namespace karvento::testing {

struct DenseSystem {
    explicit DenseSystem(int n) : n(n), a(static_cast<std::size_t>(n + 1) * (n + 1), 0.0L), source(n + 1, 0.0L), potential(n + 1, 0.0L) {}
    long double& at(int r, int c) { return a[static_cast<std::size_t>(r) * (n + 1) + c]; }
    int n;
    std::vector<long double> a;
    std::vector<long double> source;
    std::vector<long double> potential;
};

// What an elimination went through, for tests that must show they reached
// the paths they are about.
struct DenseEvents {
    int exchanges = 0;   // steps whose pivot row was not the diagonal row
    int ties = 0;        // steps where a later row had the pivot's magnitude
    int skipped = 0;     // rows with a non-zero entry below 1E-500 left alone
};

// Returns false where no pivot exists or the last diagonal is zero.
inline bool DenseGaussSolve(DenseSystem& s, int m, DenseEvents* events = nullptr)
{
    const int n = s.n;
    const int N = n - 1;
    for (int r = m; r <= n - 1; ++r) {
        s.source[r] = s.source[r + 1];
        for (int c = 1; c <= n; ++c) s.at(r, c) = s.at(r + 1, c);
    }
    for (int c = m; c <= n - 1; ++c)
        for (int r = 1; r <= n; ++r) s.at(r, c) = s.at(r, c + 1);
    for (int k = 1; k <= N - 1; ++k) {
        long double best = 0.0L;
        int p = 0;
        for (int r = k; r <= N; ++r)
            if (std::fabs(s.at(r, k)) > std::fabs(best)) {
                best = s.at(r, k);
                p = r;
            }
        if (p == 0) return false;
        if (events != nullptr) {
            for (int r = p + 1; r <= N; ++r)
                if (std::fabs(s.at(r, k)) == std::fabs(best)) ++events->ties;
            if (p != k) ++events->exchanges;
        }
        if (p != k) {
            for (int c = k; c <= N; ++c) std::swap(s.at(p, c), s.at(k, c));
            std::swap(s.source[p], s.source[k]);
        }
        for (int r = k + 1; r <= N; ++r) {
            long double f = s.at(r, k);
            if (std::fabs(f) < 1E-500L) {
                if (events != nullptr && f != 0.0L) ++events->skipped;
                continue;
            }
            f = f / s.at(k, k);
            s.source[r] = s.source[r] - f * s.source[k];
            for (int c = k; c <= N; ++c) s.at(r, c) = s.at(r, c) - f * s.at(k, c);
        }
    }
    if (s.at(N, N) == 0.0L) return false;
    for (int k = N; k >= 1; --k) {
        long double sum = s.source[k];
        for (int j = k + 1; j <= N; ++j) sum = sum - s.potential[j] * s.at(k, j);
        s.potential[k] = sum / s.at(k, k);
        if (!std::isfinite(s.potential[k])) return false;
    }
    for (int k = N; k >= m; --k) s.potential[k + 1] = s.potential[k];
    s.potential[m] = 0.0L;
    return true;
}

}  // namespace karvento::testing
