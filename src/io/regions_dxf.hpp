// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF of an arrangement's regions (RegionsDxf of geometry_export.hpp)
// for code that cannot see the readers' shapes beside the drawing code's.
#pragma once

#include <string>

#include "model/arrangement_file.hpp"

namespace karvento {

// Throws std::invalid_argument for a pitch or origin out of range and
// std::runtime_error when the DXF library cannot write its temporary file.
std::string RegionsDxf(const ArrangementFile& file, double pitch_um);

}  // namespace karvento
