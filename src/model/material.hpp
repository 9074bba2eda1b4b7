// SPDX-License-Identifier: GPL-3.0-or-later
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

// The two resistance materials, the film that carries the current.
inline constexpr bool IsResistive(Material m) { return m == Material::Wid1 || m == Material::Wid2; }
// The two ideal conductors.
inline constexpr bool IsElectrode(Material m) { return m == Material::Plus || m == Material::Minus; }

// The character of each material in arrangement files, by material code.
inline constexpr char kCellCharacters[kMaterialCount + 1] = ".+-12";

}  // namespace karvento
