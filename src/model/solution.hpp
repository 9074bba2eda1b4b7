// SPDX-License-Identifier: GPL-3.0-or-later
// The result of a calculation run: the potential of every grid corner with
// 1 A entering the positive electrode, and the resistance.
#pragma once

#include <cstdint>

#include "model/checked.hpp"
#include "model/grid_geometry.hpp"
#include "model/material.hpp"

namespace karvento {

using NodeVector = CheckedArray<Extended, kNodeCapacity>;

struct Solution {
    NodeVector potential{};  // by node index 1..node_count, in volts
    Extended r_total = 0;    // potential[plus_node]: the resistance in ohm
    bool result_valid = false;
    // Node where the current enters and the reference node (−1: none found),
    // and the electrode cells counted by the last run.
    std::int32_t plus_node = 0, minus_node = 0;
    std::int32_t plus_count = 0, minus_count = 0;
    bool short_circuit = false;  // the last run found touching electrodes
    // The terminals a refusal of the last run names: the split terminal, or
    // the two that touch (Iso where none).
    Material refused_terminals[2] = {Material::Iso, Material::Iso};
};

}  // namespace karvento
