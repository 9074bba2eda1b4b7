// SPDX-License-Identifier: GPL-3.0-or-later
// The materials a cell can hold, and the 80-bit number format of the exact
// calculation.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace karvento {

// Extended: the x87 80-bit format with its 64-bit significand.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Karvento needs long double to be the 80-bit extended format (64-bit significand)");

// The five materials of the calculation between the two electrodes, then
// the lettered terminals A … H: conductors like the electrodes, which float
// when nothing is connected to them.
enum class Material : std::uint8_t {
    Iso = 0, Plus = 1, Minus = 2, Wid1 = 3, Wid2 = 4,
    TerminalA = 5, TerminalB, TerminalC, TerminalD, TerminalE, TerminalF, TerminalG, TerminalH,
};
inline constexpr int kMaterialCount = 13;
// The materials of an arrangement without lettered terminals.
inline constexpr int kBasicMaterialCount = 5;
inline constexpr int kLetterCount = 8;

inline constexpr int material_code(Material m) { return static_cast<int>(m); }

// The two resistance materials, the film that carries the current.
inline constexpr bool IsResistive(Material m) { return m == Material::Wid1 || m == Material::Wid2; }
// The two electrodes between which the calculation runs.
inline constexpr bool IsElectrode(Material m) { return m == Material::Plus || m == Material::Minus; }
// A lettered terminal A … H.
inline constexpr bool IsLetter(Material m)
{
    return material_code(m) >= material_code(Material::TerminalA) && material_code(m) <= material_code(Material::TerminalH);
}
// The conductors: the electrodes and the lettered terminals.
inline constexpr bool IsConductor(Material m) { return IsElectrode(m) || IsLetter(m); }

// Lettered terminal k (0 for A … 7 for H), and the k of a letter.
inline constexpr Material LetterTerminal(int k) { return static_cast<Material>(material_code(Material::TerminalA) + k); }
inline constexpr int LetterIndex(Material m) { return material_code(m) - material_code(Material::TerminalA); }

// The character of each material in arrangement files, by material code;
// it is also the name of a conductor ("+", "-", "A" …).
inline constexpr char kCellCharacters[kMaterialCount + 1] = ".+-12ABCDEFGH";
inline constexpr char CellCharacter(Material m) { return kCellCharacters[material_code(m)]; }
// The material of a file character, or nothing.
inline constexpr std::optional<Material> MaterialOfCharacter(char c)
{
    for (int k = 0; k < kMaterialCount; ++k)
        if (kCellCharacters[k] == c) return static_cast<Material>(k);
    return std::nullopt;
}

// Conductance of one of the four edge resistors of a cell, 1/(2·R_sheet),
// at start-up, by material code: the insulator at 1 GΩ per square, the
// electrodes and the terminals at 1 nΩ, material 1 at 1 Ω and material 2 at
// 10 Ω.
inline constexpr std::array<Extended, kMaterialCount> kStartupEdgeConductance = {
    5E-10L, 5E8L, 5E8L, 0.5L, 0.05L, 5E8L, 5E8L, 5E8L, 5E8L, 5E8L, 5E8L, 5E8L, 5E8L};

}  // namespace karvento
