// SPDX-License-Identifier: GPL-3.0-or-later
// Colours of the drawing area: the light and the dark scheme.
#pragma once

#include <array>
#include <cstdint>

#include <string>

#include "model/checked.hpp"
#include "model/material.hpp"

namespace karvento {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Colour, Colour) = default;
};

struct ColourScheme {
    Colour background_colour, frame_colour, grid_colour, line_colour;
    std::array<Colour, kMaterialCount> material_colour{};  // by material code

    // The colour of material m; a value no material has throws RangeError.
    Colour material(Material m) const
    {
        const int code = material_code(m);
        if (code < 0 || code >= kMaterialCount)
            throw RangeError("Index " + std::to_string(code) + " außerhalb des Bereichs 0.." +
                             std::to_string(kMaterialCount - 1));
        return material_colour[static_cast<std::size_t>(code)];
    }
};

// The colours of the light scheme (light_background) or the dark one.
ColourScheme SetColours(bool light_background);

}  // namespace karvento
