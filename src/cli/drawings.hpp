// SPDX-License-Identifier: GPL-3.0-or-later
// SVG drawings and pictures are read through Qt, in a module of their own
// loaded only by the runs that read one (as the pictures are drawn), so
// every other run starts without Qt. DXF is read without it.
#pragma once

#include <optional>
#include <string>

#include "io/geometry_import.hpp"
#include "io/import_error.hpp"

namespace karvento::cli {

// The geometry, or why it could not be read (no exception crosses the
// module's boundary).
struct DrawingRead {
    std::optional<Geometry> geometry;
    std::optional<ImportError> error;
};

struct DrawingsModule {
    // Starts Qt (offscreen unless another platform is chosen) for the read.
    DrawingRead (*read)(char* program, const std::string& path, const ImportSettings& settings);
};

// The module beside the program or where it is installed; nothing, and
// why, when it cannot be loaded.
const DrawingsModule* LoadDrawingsModule(std::string& reason);

}  // namespace karvento::cli

extern "C" const karvento::cli::DrawingsModule* karvento_drawings_module();
