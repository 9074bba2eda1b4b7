// SPDX-License-Identifier: GPL-3.0-or-later
// The options of a drawing as input (DXF, SVG, PNG, BMP, TIFF): the pitch,
// the mapping of layers and colours to materials, the priority, the units,
// the pixel size; and reading the drawing (SVG and pictures through a
// module with Qt, loaded only then).
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "io/geometry_import.hpp"

namespace karvento::cli {

struct DrawingArguments {
    double pitch = 0, pixel = 0;
    std::string units;
    std::vector<std::string> maps;
    std::string priority;
    bool file_order = false;
    std::string sheet1, sheet2;   // as typed, with SI prefixes
    CLI::Option* pitch_option = nullptr;
    std::vector<const CLI::Option*> options;  // every option of the group

    // Adds the options to `app` in a group of their own.
    void Add(CLI::App& app);
    // The settings, or why they cannot be used.
    std::optional<std::string> Settings(ImportSettings& settings) const;
    const std::vector<const CLI::Option*>& All() const { return options; }
};

// What a drawing is, for the end of the help text.
extern const char* const kDrawingFooter;

// Reads the drawing (throws ImportError; the module's failure to load as
// ImportCannotRead).
Geometry ReadDrawingFile(const std::string& path, const ImportSettings& settings, char* argv0);

// Reads, maps and rasterises a drawing for a run on its cells: the imported
// arrangement or the one-line English reason.
std::optional<std::string> ImportForRun(const std::string& path, const DrawingArguments& args, char* argv0,
                                        Imported& imported);

}  // namespace karvento::cli
