// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line options of the pictures of the drawing area (--png,
// --svg, --pdf and how the view is drawn). Without the drawing code (a build
// without Qt) no option is added and nothing is asked for.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "cli/outputs.hpp"
#include "cli/pictures.hpp"

namespace karvento::cli {

#ifdef KARVENTO_PNG
inline constexpr bool kCanDraw = true;
#else
inline constexpr bool kCanDraw = false;
#endif

// The pictures as asked for, one view in up to three formats; an empty
// path: none.
struct PngRequest {
    std::string path;                // --png
    std::string svg_path, pdf_path;  // --svg, --pdf
    PictureRequest picture;
    int lines = 0;  // equipotential lines, 0: the file's

    // The path of the picture in `format`.
    const std::string& Path(PictureFormat format) const
    {
        return format == PictureFormat::Png ? path : format == PictureFormat::Svg ? svg_path : pdf_path;
    }
};

struct PictureArguments {
    PngRequest png;
    CLI::Option* png_option = nullptr;
    CLI::Option* svg_option = nullptr;
    CLI::Option* pdf_option = nullptr;
    CLI::Option* view_option = nullptr;
    CLI::Option* dark_option = nullptr;
    CLI::Option* lines_option = nullptr;
    CLI::Option* scale_option = nullptr;
    CLI::Option* quantity_option = nullptr;
    bool view_only = false;

    // Adds --png, --svg, --pdf, --view (any view), --dark, --lines, --scale and --quantity.
    void Add(CLI::App& app);
    // Adds --png, --svg and --pdf for the density view alone, with --dark, --scale and --quantity.
    void AddDensityOnly(CLI::App& app);
    // Adds --png, --svg and --pdf for the temperature view, with --view
    // (temperature, the default, or regions) and --dark.
    void AddTemperature(CLI::App& app);
    // Adds --view (default: equipotentials), --dark, --lines, --scale and --quantity
    // for a picture inside another output (the report), without a file of
    // its own.
    void AddViewOnly(CLI::App& app);
    void AddOutputs(std::vector<OutputFile>& outputs) const;
    // Why the options do not go together, or nothing.
    std::optional<std::string> Check() const;
    bool Requested() const { return !png.path.empty() || !png.svg_path.empty() || !png.pdf_path.empty(); }
    // The view needs the solution (equipotentials) or the current field
    // (density): it is drawn after the calculation.
    bool AfterCalculation() const
    {
        return png.picture.view == "equipotentials" || png.picture.view == "density" || png.picture.view == "temperature";
    }
    bool Density() const { return (Requested() || view_only) && png.picture.view == "density"; }
    bool Temperature() const { return Requested() && png.picture.view == "temperature"; }

private:
    void AddViewOptions(CLI::App& app);
    void AddDensityOptions(CLI::App& app, const std::string& applies_to);
};

}  // namespace karvento::cli
