// The program's whole data model: the cell grid, the material values, the
// grid geometry, the nodal arrays, the result and the flags. One State object
// holds all of it; every subsystem reads and writes its fields directly.
#pragma once

#include <cstdint>
#include <limits>

#include "band_matrix.hpp"
#include "checked.hpp"
#include "material.hpp"

namespace karvento {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Colour, Colour) = default;
};

inline constexpr int kQuadColumns = 102;     // quad[0..101][..]
inline constexpr int kQuadRows = 63;         // quad[..][0..62]
inline constexpr int kMaxNx = kQuadColumns - 1;
inline constexpr int kMaxNy = kQuadRows - 1;
inline constexpr int kNodeCapacity = 6427;   // indices 0..6426, nodes 1..6426
inline constexpr int kMaxNodes = kNodeCapacity - 1;
static_assert((kMaxNx + 1) * (kMaxNy + 1) == kMaxNodes);
static_assert(kMaxNx + 1 <= BandMatrix::kBand, "the band must hold a full-width grid");

using NodeVector = CheckedArray<Extended, kNodeCapacity>;
// The cell grid, indexed quad[column][row], row 0 at the bottom.
using Quad = CheckedArray<CheckedArray<Material, kQuadRows>, kQuadColumns>;

struct State {
    State();

    Quad quad{};
    // Conductance of one of the four edge resistors of a cell, per material.
    CheckedArray<Extended, kMaterialCount> edge_conductance{};

    // Grid geometry in client pixels (LayoutGrid).
    std::uint16_t raster = 0;
    std::uint16_t nx = 0, ny = 0;
    std::int32_t node_count = 0;
    std::uint16_t area_left = 0, area_top = 0, area_right = 0, area_bottom = 0;
    std::uint16_t grid_left = 0, grid_top = 0, grid_right = 0, grid_bottom = 0;

    // Nodal equations.
    BandMatrix matrix;
    NodeVector potential{};
    NodeVector source{};

    // Result and electrode nodes.
    std::int32_t plus_node = 0, minus_node = 0;
    std::int32_t plus_count = 0, minus_count = 0;
    Extended r_total = 0;

    // Settings and editing state.
    Material current_material = Material::Iso;
    std::uint16_t line_count = 0;
    bool light_background = false;
    std::int32_t press_x = 0, press_y = 0, release_x = 0, release_y = 0;
    std::uint8_t xanf = 0, yanf = 0, xend = 0, yend = 0;

    // Flags.
    bool has_plus = false, has_minus = false, has_wid1 = false, has_wid2 = false, has_iso = false;
    bool result_valid = false;
    bool short_circuit = false;
    bool startup_failed = false;

    // Colours of the drawing area (SetColours) and of the network view.
    Colour background_colour{}, frame_colour{}, grid_colour{}, line_colour{};
    CheckedArray<Colour, kMaterialCount> material_colour{};
    Colour network_colour{};
    bool vertical = false;
};

// Edge conductances of the materials at start-up: 1/(2·R_sheet).
inline constexpr Extended kStartupEdgeConductance[kMaterialCount] = {5E-10L, 5E8L, 5E8L, 0.5L, 0.05L};

// The selectable sheet resistances of material 2 in ohm, in the order of
// their list; the last (10 ohm) is the start-up choice.
inline constexpr int kSheetResistanceCount = 9;
inline constexpr Extended kSheetResistances[kSheetResistanceCount] = {0.1L, 0.2L, 0.25L, 0.5L, 1.0L,
                                                                      2.0L, 4.0L, 5.0L, 10.0L};
inline constexpr int kStartupSheetResistanceIndex = 8;

// Edge conductance of material 2 for the sheet resistance of list item
// `index`; any index outside the list gives the value for 10 ohm.
Extended SheetConductance(int index);

// The start-up values of the model: conductances, empty grid, raster 40,
// 10 lines, no result, all material flags cleared, light scheme chosen.
// (The colours themselves are filled by SetColours in the drawing code.)
void InitState(State& s);

// Sets every cell of quad, columns nx and row ny included, to Iso.
void ClearQuad(State& s);

// Records that a rectangle of material m was painted (has_plus and its siblings).
void SetMaterialFlag(State& s, Material m);

// Clears all five material flags.
void ClearMaterialFlags(State& s);

// Sets nx, ny and node_count for a grid of nx × ny cells without a window
// (the headless command and tests); refuses grids beyond the capacity.
void SetGridSize(State& s, int nx, int ny);

// Node index of grid corner (x, y), y counted from the bottom.
inline std::int32_t NodeIndex(const State& s, int x, int y) { return x + 1 + (s.nx + 1) * y; }

}  // namespace karvento
