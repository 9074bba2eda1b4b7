// SPDX-License-Identifier: GPL-3.0-or-later
// From a drawing's shapes to materials: KEY=MATERIAL pairs, a material for
// every other key ('*'), and an optional priority of keys that overrides
// the file's painting order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/geometry.hpp"
#include "model/material.hpp"

namespace karvento {

// The material of a file character ('.', '+', '-', '1', '2', 'A' … 'H').
std::optional<Material> MaterialFromCharacter(char c);
// The characters a mapping may name, separated by blanks (". + - 1 2 A … H").
std::string MaterialCharacters();

// The layer (DXF), id and class (SVG) an exported region of material m
// carries; a key of that name takes material m unless the mapping says
// otherwise, so an exported file reads back without a mapping.
std::string ExportKey(Material m);

struct MaterialMap {
    std::vector<std::pair<std::string, Material>> entries;  // as given
    std::optional<Material> others;                         // '*'
    std::vector<std::string> priority;                      // keys, the topmost first
    // Without a priority: the conductors (electrodes, terminals) above
    // everything else, else the file's order alone.
    bool conductors_on_top = true;

    // Adds "KEY=MATERIAL" (split at the last '='; KEY '*' for every key
    // not named); throws ImportError when malformed or named twice.
    void add(std::string_view text);
    // The material a shape takes: the first of its keys the map names (a
    // colour key compared without regard to case, an element key also as
    // ".name"), else an exported region's key, else '*'.
    std::optional<Material> material(const Shape& shape) const;
};

// A shape with its material, ready to be rasterised.
struct LayoutShape {
    std::vector<Ring> rings;
    FillRule rule = FillRule::NonZero;
    Material material = Material::Iso;
};

// What the rasteriser covers: shapes in painting order and the area.
struct Layout {
    std::vector<LayoutShape> shapes;
    Box extent;
};

// The layout of a geometry under a map: every shape gets its material,
// in the file's painting order with the conductors on top (unless the map
// says otherwise) or, with a priority, the keys named first on top (shapes
// the priority does not name lie beneath, in file order).
// Throws ImportError naming every key without a material, or a priority
// key no shape has, or when no shape is left.
Layout MapGeometry(const Geometry& geometry, const MaterialMap& map);

}  // namespace karvento
