// SPDX-License-Identifier: GPL-3.0-or-later
// DXF drawings (ASCII, read by dxflib): closed LWPOLYLINE and POLYLINE
// contours (with bulges), CIRCLE, closed ELLIPSE, HATCH (line, arc,
// ellipse and polyline boundaries; spline boundaries by their fit or
// control points), SOLID and TRACE, in model space, each keyed by its
// layer. Closed contours of one layer nest (a contour within another is a
// hole); a hatch is filled even-odd over its loops. Block definitions and
// paper space are left out.
#pragma once

#include <string>
#include <string_view>

#include "io/geometry.hpp"

namespace karvento {

// µm per drawing unit for a unit name: mm, cm, um (µm), inch (in), mil.
// Throws ImportError (ImportBadUnits) for any other.
double UnitFromName(std::string_view name);

// The drawing in µm. unit_um > 0 overrides the file's $INSUNITS (mm when
// the file gives none). Throws ImportError, also for a value of a numeric
// group that is not a number (naming its line) and for a drawing of more
// than kDrawingPointLimit points.
Geometry ReadDxf(std::string_view text, double unit_um = 0);
Geometry ReadDxfFile(const std::string& path, double unit_um = 0);

// A whole file into memory, up to `limit` bytes; throws ImportError
// (ImportCannotRead, ImportTooLarge).
std::string ReadWholeFile(const std::string& path, std::size_t limit);

// What the readers accept at most.
inline constexpr std::size_t kDrawingFileLimit = std::size_t{64} << 20;

}  // namespace karvento
