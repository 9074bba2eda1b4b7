// SPDX-License-Identifier: GPL-3.0-or-later
// What the CHOLMOD users of src/analysis share: views of storage our own
// types own (no copies), and one factor with its session and the
// workspaces of its solves.
#pragma once

#include <cholmod.h>

#include <cstddef>
#include <vector>

namespace karvento {

// The upper triangle of a symmetric matrix in compressed columns (rows
// ascending in each column, int indices).
cholmod_sparse UpperTriangleView(int n, std::vector<int>& column_start, std::vector<int>& row, std::vector<double>& value);

cholmod_dense ColumnView(std::vector<double>& vector);

// A CHOLMOD session with one factor. The ordering is AMD alone: on these
// grid graphs METIS saves a third of the factorisation's work but its
// ordering takes longer than that (measured at 1.5 million unknowns: 12 s
// against 2 s for AMD). Nothing is printed: failures show in the results.
struct CholmodFactor {
    cholmod_common common{};
    cholmod_factor* factor = nullptr;

    CholmodFactor();
    ~CholmodFactor();
    CholmodFactor(const CholmodFactor&) = delete;
    CholmodFactor& operator=(const CholmodFactor&) = delete;

    // Frees the factor and the solves' workspaces.
    void release();

    // x = A⁻¹·b with the factor (b is not changed; its storage is viewed
    // in place). False when memory runs out.
    bool solve(std::vector<double>& b, std::vector<double>& x);

private:
    cholmod_dense* solution_ = nullptr;  // workspaces of cholmod_solve2
    cholmod_dense* work_y_ = nullptr;
    cholmod_dense* work_e_ = nullptr;
};

}  // namespace karvento
