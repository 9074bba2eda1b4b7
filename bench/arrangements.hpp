// SPDX-License-Identifier: GPL-3.0-or-later
// Full-size arrangements (101 × 62 cells, 6426 nodes) shared by the benchmarks.
#pragma once

#include "model/arrangement.hpp"
#include "model/grid_geometry.hpp"

namespace karvento::bench {

// The full-size grid: 101 × 62 cells at raster 16 in a 1920 × 1051 window.
inline GridGeometry FullGrid() { return LayoutGeometry(1920, 1051, 16); }

// A Wid1 strip over the whole grid between a Plus column and a Minus column.
inline Arrangement FullStrip()
{
    Arrangement a;
    a.raster = 16;
    for (int i = 0; i < kMaxNx; ++i)
        for (int j = 0; j < kMaxNy; ++j)
            a.quad[i][j] = i == 0 ? Material::Plus : i == kMaxNx - 1 ? Material::Minus : Material::Wid1;
    return a;
}

// Both resistance materials, insulator holes and small electrodes.
inline Arrangement Irregular()
{
    Arrangement a;
    a.raster = 16;
    for (int i = 0; i < kMaxNx; ++i) {
        for (int j = 0; j < kMaxNy; ++j) {
            Material m = (i / 7 + j / 5) % 3 == 0 ? Material::Wid1 : Material::Wid2;
            if ((i * 31 + j * 17) % 23 == 0 || (i > 40 && i < 44 && j < 45)) m = Material::Iso;
            a.quad[i][j] = m;
        }
    }
    for (int i = 10; i < 12; ++i)
        for (int j = 30; j < 32; ++j) a.quad[i][j] = Material::Plus;
    for (int i = 85; i < 88; ++i) a.quad[i][12] = Material::Minus;
    return a;
}

}  // namespace karvento::bench
