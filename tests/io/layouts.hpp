// SPDX-License-Identifier: GPL-3.0-or-later
// Layouts for the tests, built from shapes in µm.
#pragma once

#include <cmath>
#include <numbers>

#include "io/geometry_map.hpp"

namespace karvento::testing {

inline Ring Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

inline LayoutShape Filled(Ring ring, Material m) { return {{std::move(ring)}, FillRule::NonZero, m}; }

// A rectangle of length × width along direction `degrees` from `origin`
// (its first corner), width to the left.
inline Ring Turned(Point origin, double degrees, double s0, double s1, double width)
{
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const auto at = [&](double u, double v) { return Point{origin.x + u * c - v * s, origin.y + u * s + v * c}; };
    return {at(s0, 0), at(s1, 0), at(s1, width), at(s0, width)};
}

// A strip `squares` widths long, turned by `degrees`, with electrodes half
// a width long across both ends.
inline Layout TurnedStrip(double width, double squares, double degrees)
{
    Layout layout;
    layout.shapes.push_back(Filled(Turned({0, 0}, degrees, 0, squares * width, width), Material::Wid1));
    layout.shapes.push_back(Filled(Turned({0, 0}, degrees, -width / 2, 0, width), Material::Plus));
    layout.shapes.push_back(Filled(Turned({0, 0}, degrees, squares * width, (squares + 0.5) * width, width), Material::Minus));
    return layout;
}

// A ring of film between a positive disc (inner radius) and a negative
// ring outside (outer radius to 7/6 of it), painted bottom to top.
inline Layout Annulus(double inner, double outer)
{
    Layout layout;
    layout.shapes.push_back({{Circle({0, 0}, outer * 7 / 6)}, FillRule::NonZero, Material::Minus});
    layout.shapes.push_back({{Circle({0, 0}, outer)}, FillRule::NonZero, Material::Wid1});
    layout.shapes.push_back({{Circle({0, 0}, inner)}, FillRule::NonZero, Material::Plus});
    return layout;
}

// A quarter of a ring between radii `inner` and `outer` in the first
// quadrant, with electrodes `depth` deep on its straight ends: + below the
// x axis, - left of the y axis. Current runs around: (π/2)/ln(outer/inner)
// squares.
inline Layout QuarterRing(double inner, double outer, double depth)
{
    Ring ring;
    AppendArc(ring, {0, 0}, outer, 0, std::numbers::pi / 2);
    ring.push_back({0, outer});
    AppendArc(ring, {0, 0}, inner, std::numbers::pi / 2, 0);
    ring.push_back({inner, 0});
    Layout layout;
    layout.shapes.push_back(Filled(std::move(ring), Material::Wid1));
    layout.shapes.push_back(Filled(Rect(inner, -depth, outer, 0), Material::Plus));
    layout.shapes.push_back(Filled(Rect(-depth, inner, 0, outer), Material::Minus));
    return layout;
}

}  // namespace karvento::testing
