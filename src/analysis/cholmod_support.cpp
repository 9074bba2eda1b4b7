// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/cholmod_support.hpp"

namespace karvento {

// The view points into the three vectors without copying, so they must outlive it and must not be
// resized while it is used. stype = 1 tells CHOLMOD that only the upper triangle is stored.
cholmod_sparse UpperTriangleView(int n, std::vector<int>& column_start, std::vector<int>& row, std::vector<double>& value)
{
    cholmod_sparse a{};
    a.nrow = a.ncol = static_cast<std::size_t>(n);
    a.nzmax = row.size();
    a.p = column_start.data();
    a.i = row.data();
    a.x = value.data();
    a.stype = 1;
    a.itype = CHOLMOD_INT;
    a.xtype = CHOLMOD_REAL;
    a.dtype = CHOLMOD_DOUBLE;
    a.sorted = 1;
    a.packed = 1;
    return a;
}

cholmod_dense ColumnView(std::vector<double>& vector)
{
    cholmod_dense d{};
    // A single column, so the leading dimension d equals the number of rows.
    d.nrow = d.nzmax = d.d = vector.size();
    d.ncol = 1;
    d.x = vector.data();
    d.xtype = CHOLMOD_REAL;
    d.dtype = CHOLMOD_DOUBLE;
    return d;
}

CholmodFactor::CholmodFactor()
{
    cholmod_start(&common);
    common.print = 0;
    // Only one ordering is tried, AMD.
    common.nmethods = 1;
    common.method[0].ordering = CHOLMOD_AMD;
}

CholmodFactor::~CholmodFactor()
{
    // The factor and workspaces are freed through common, so release must come before
    // cholmod_finish.
    release();
    cholmod_finish(&common);
}

void CholmodFactor::release()
{
    cholmod_free_factor(&factor, &common);
    cholmod_free_dense(&solution_, &common);
    cholmod_free_dense(&work_y_, &common);
    cholmod_free_dense(&work_e_, &common);
}

bool CholmodFactor::solve(std::vector<double>& b, std::vector<double>& x)
{
    cholmod_dense rhs = ColumnView(b);
    // solution_ and both workspaces are reused by later solves and freed only by release. x is
    // resized to b's length.
    if (!cholmod_solve2(CHOLMOD_A, factor, &rhs, nullptr, &solution_, nullptr, &work_y_, &work_e_, &common)) return false;
    const double* values = static_cast<const double*>(solution_->x);
    x.assign(values, values + b.size());
    return true;
}

}  // namespace karvento
