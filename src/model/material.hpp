// The five materials a cell can hold, and the 80-bit number format of the
// exact calculation.
#pragma once

#include <cstdint>
#include <limits>

namespace karvento {

// Extended: the x87 80-bit format with its 64-bit significand.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Karvento needs long double to be the 80-bit extended format (64-bit significand)");

enum class Material : std::uint8_t { Iso = 0, Plus = 1, Minus = 2, Wid1 = 3, Wid2 = 4 };
inline constexpr int kMaterialCount = 5;

inline constexpr int material_code(Material m) { return static_cast<int>(m); }

}  // namespace karvento
