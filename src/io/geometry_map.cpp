// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/geometry_map.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "io/import_error.hpp"

namespace karvento {

std::optional<Material> MaterialFromCharacter(char c) { return MaterialOfCharacter(c); }

// The characters are in material-code order, each separated by a single blank.
std::string MaterialCharacters()
{
    std::string s;
    for (int code = 0; code < kMaterialCount; ++code) {
        if (code > 0) s += ' ';
        s += kCellCharacters[code];
    }
    return s;
}

std::string ExportKey(Material m)
{
    switch (m) {
    case Material::Iso: return "insulator";
    case Material::Plus: return "electrode_plus";
    case Material::Minus: return "electrode_minus";
    case Material::Wid1: return "material_1";
    case Material::Wid2: return "material_2";
    // Materials outside the five named ones fall through: letters become "terminal_" plus the
    // letter, and others become "material_" plus their character.
    default: break;
    }
    if (IsLetter(m)) return std::string("terminal_") + CellCharacter(m);
    return std::string("material_") + CellCharacter(m);
}

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether a name given in a map or a priority names this key.
bool Names(std::string_view given, const ShapeKey& key)
{
    // A colour matches in any case. An element matches exactly or with a leading '.', so ".pad"
    // names element "pad", while "." alone names nothing. A layer must match exactly, case
    // included.
    switch (key.kind) {
    case KeyKind::Colour: return SameIgnoringCase(given, key.name);
    case KeyKind::Element: return given == key.name || (given.size() > 1 && given[0] == '.' && given.substr(1) == key.name);
    case KeyKind::Layer: return given == key.name;
    }
    return false;
}

}  // namespace

void MaterialMap::add(std::string_view text)
{
    // The split is at the last '=' and exactly one character must follow it. So "a=b=1" maps key
    // "a=b" to '1', while "=1", "x=" and "x=12" are refused.
    const std::size_t eq = text.rfind('=');
    const auto bad = [&] { return ImportError(MessageId::ImportBadMapping, {std::string(text), MaterialCharacters()}); };
    if (eq == std::string_view::npos || eq == 0 || eq + 2 != text.size()) throw bad();
    const std::optional<Material> m = MaterialFromCharacter(text[eq + 1]);
    if (!m) throw bad();
    const std::string key(text.substr(0, eq));
    if (key == "*") {
        if (others) throw ImportError(MessageId::ImportMappedTwice, {key});
        others = m;
        return;
    }
    // Keys are compared exactly here, not by the case rules that Names uses.
    for (const auto& [k, material] : entries)
        if (k == key) throw ImportError(MessageId::ImportMappedTwice, {key});
    entries.emplace_back(key, *m);
}

std::optional<Material> MaterialMap::material(const Shape& shape) const
{
    // The shape's keys are tried in their own order, and the first key any entry names decides the
    // material.
    for (const ShapeKey& key : shape.keys)
        for (const auto& [given, m] : entries)
            if (Names(given, key)) return m;
    // The export-name fallback applies to layer and element keys only; for example, a layer
    // "electrode_plus" gives Plus without any mapping.
    for (const ShapeKey& key : shape.keys)
        if (key.kind != KeyKind::Colour)
            for (int code = 0; code < kMaterialCount; ++code)
                if (key.name == ExportKey(static_cast<Material>(code))) return static_cast<Material>(code);
    return others;
}

namespace {

// The key that names a shape best in a message: its layer or colour, what
// a user sees in the drawing program.
const ShapeKey& TellingKey(const Shape& shape)
{
    for (const ShapeKey& key : shape.keys)
        if (key.kind != KeyKind::Element) return key;
    // The caller passes only shapes with at least one key.
    return shape.keys.front();
}

}  // namespace

Layout MapGeometry(const Geometry& geometry, const MaterialMap& map)
{
    // 1. The material of every shape; collect the keys left without one.
    std::vector<ShapeKey> unmapped;
    std::vector<Material> materials;
    for (const Shape& shape : geometry.shapes) {
        // A shape with no keys can only take the '*' material.
        const std::optional<Material> m = shape.keys.empty() ? map.others : map.material(shape);
        if (m) {
            materials.push_back(*m);
            continue;
        }
        // Iso is a placeholder that keeps materials aligned with shapes. Unmapped keys are
        // gathered once each, so the error lists all of them rather than only the first.
        materials.push_back(Material::Iso);
        const ShapeKey key = shape.keys.empty() ? ShapeKey{KeyKind::Element, "?"} : TellingKey(shape);
        if (std::find(unmapped.begin(), unmapped.end(), key) == unmapped.end()) unmapped.push_back(key);
    }
    if (!unmapped.empty()) throw ImportError(MessageId::ImportUnmapped, {}, unmapped);

    // 2. The painting order: by priority rank (unnamed shapes lowest), then
    //    the file's order. Without a priority the conductors lie on top: a
    //    thick-film resistor is printed over its terminations, and what
    //    conducts there is the termination.
    const int unnamed = static_cast<int>(map.priority.size());
    std::vector<int> rank(geometry.shapes.size(), unnamed);
    if (map.priority.empty() && map.conductors_on_top)
        for (std::size_t s = 0; s < geometry.shapes.size(); ++s)
            if (IsConductor(materials[s])) rank[s] = unnamed - 1;
    for (std::size_t p = 0; p < map.priority.size(); ++p) {
        bool found = false;
        for (std::size_t s = 0; s < geometry.shapes.size(); ++s)
            for (const ShapeKey& key : geometry.shapes[s].keys)
                if (Names(map.priority[p], key)) {
                    found = true;
                    // A shape named by several priority keys keeps its topmost, that is lowest,
                    // rank.
                    rank[s] = std::min(rank[s], static_cast<int>(p));
                }
        if (!found) throw ImportError(MessageId::ImportPriorityUnknown, {map.priority[p]});
    }
    std::vector<std::size_t> order(geometry.shapes.size());
    for (std::size_t s = 0; s < order.size(); ++s) order[s] = s;
    // Sorting by descending rank paints the highest rank first, at the bottom. With priority {A,
    // B}, the order is the unnamed shapes, then B, then A on top. Stability keeps file order
    // within a rank.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rank[a] > rank[b]; });

    Layout layout;
    layout.extent = geometry.extent;
    for (std::size_t s : order) {
        const Shape& shape = geometry.shapes[s];
        layout.shapes.push_back({shape.rings, shape.rule, materials[s]});
    }
    // This is reached only when every shape was mapped, so it fires just for a drawing with no
    // shapes.
    if (layout.shapes.empty()) throw ImportError(MessageId::ImportNoShapes);
    return layout;
}

}  // namespace karvento
