// SPDX-License-Identifier: GPL-3.0-or-later
// The module behind cli/drawings.hpp: Qt SVG and Qt's image readers.
#include "cli/drawings.hpp"
#include "cli/qt_session.hpp"
#include "io/drawing_read.hpp"

namespace karvento::cli {

namespace {

DrawingRead Read(char* program, const std::string& path, const ImportSettings& settings)
{
    const QtSession session(program, false);
    try {
        return {ReadDrawing(path, settings), std::nullopt};
    } catch (const ImportError& e) {
        return {std::nullopt, e};
    }
}

const DrawingsModule kModule{Read};

}  // namespace

}  // namespace karvento::cli

extern "C" const karvento::cli::DrawingsModule* karvento_drawings_module() { return &karvento::cli::kModule; }
