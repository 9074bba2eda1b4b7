// SPDX-License-Identifier: GPL-3.0-or-later
// The x87 precision-control field decides whether long double arithmetic
// really rounds to the 64-bit significand. Linux starts with 64 bits, but a
// library may lower it; the solver makes sure of it before every solve.
#pragma once

namespace karvento {

// Sets the x87 precision control to 64-bit significands if it is not;
// returns true if it had to be changed.
bool EnsureExtendedPrecision();

}  // namespace karvento
