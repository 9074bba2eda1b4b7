// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing read by one of the readers becomes an arrangement: its shapes
// mapped to materials, rasterised at the pitch, written as an arrangement
// file that names the drawing, the pitch and the mapping in comments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/geometry_map.hpp"
#include "io/rasterise.hpp"
#include "model/arrangement_file.hpp"
#include "model/messages.hpp"

namespace karvento {

// What a file holds, by its name's extension (.dxf; .svg; .png, .bmp,
// .tif, .tiff; in any case); nothing for another.
enum class DrawingKind { Dxf, Svg, Picture };
std::optional<DrawingKind> DrawingKindOf(const std::string& path);

struct ImportSettings {
    double pitch_um = 0;   // cell size; 0: the one an exported drawing carries
    double pixel_um = 0;   // pictures: the size of a pixel; 0: the pitch
    double unit_um = 0;    // drawing unit in µm; 0: the file's
    MaterialMap map;
    // The pastes (ohm per square); nothing: the drawing's, else the defaults.
    std::optional<Extended> sheet1, sheet2;
};

struct Imported {
    Geometry geometry;
    Layout layout;
    RasterGrid grid;
    Raster raster;
    ArrangementFile file;  // the raster with the settings the drawing carried
};

// The pitch of an import: the given one, else the one the drawing carries.
// Throws ImportError when there is none (AnalysisCellSize) or it is one an
// arrangement file cannot hold (FileBadPitch).
double ImportPitch(const Geometry& geometry, const ImportSettings& settings);

// Maps and rasterises; throws ImportError (also for pastes whose ratio
// the arrangement file refuses).
Imported ImportGeometry(Geometry geometry, const ImportSettings& settings, int max_columns, int max_rows);

// The arrangement file's text: comment lines naming the drawing, the pitch
// and the mapping, the carried settings, the grid.
std::string ImportedFileText(const Imported& imported, const std::string& source, const ImportSettings& settings);

// What an import reports: the grid's size, whether it fits the exact
// calculation, the electrodes that kept a cell, one line each.
std::vector<std::string> ImportReport(const Imported& imported, Language language);

// Whether the grid fits the exact calculation (and the window).
bool FitsExactCalculation(const Imported& imported);

// The edge conductances of a file's materials: material 1 at 1 ohm per
// square, material 2 at the ratio of the file's pastes (R scales by sheet1).
std::array<Extended, kMaterialCount> FileConductances(const ArrangementFile& file);

}  // namespace karvento
