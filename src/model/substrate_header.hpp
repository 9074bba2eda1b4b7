// SPDX-License-Identifier: GPL-3.0-or-later
// The header lines of an arrangement file that say where the film is
// mounted, for self-heating:
//   substrate         WxH in millimetres ("25.4x25.4"), or "drawing" (the
//                     drawing area is the substrate, its edges adiabatic)
//   substrate-offset  X,Y in millimetres: the drawing's lower left corner on
//                     the substrate (centred when absent)
//   mounting          air, sink or board
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace karvento {

struct SubstrateHeader {
    bool drawing_area = false;
    std::optional<std::array<double, 2>> size_mm;
    std::optional<std::array<double, 2>> offset_mm;
    std::optional<std::string> mounting;  // "air", "sink" or "board"

    bool empty() const { return !drawing_area && !size_mm && !offset_mm && !mounting; }
    friend bool operator==(const SubstrateHeader&, const SubstrateHeader&) = default;
};

bool IsSubstrateKey(std::string_view key);

// One line's value into `header`; false when the value cannot be read.
bool ReadSubstrateLine(std::string_view key, std::string_view value, SubstrateHeader& header);

// The lines of `header` ("" when it is empty), each ending in '\n'.
std::string SubstrateHeaderLines(const SubstrateHeader& header);

// Two numbers joined by `separator` ("25.4x12.7", "1.5,2"), each finite, at
// least `low` and at most 1000 (millimetres); or nothing.
std::optional<std::array<double, 2>> ParseMillimetrePair(std::string_view text, char separator, double low);

}  // namespace karvento
