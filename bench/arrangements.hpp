// Full-size arrangements (101 × 62 cells, 6426 nodes) shared by the benchmarks.
#pragma once

#include "model/state.hpp"

namespace karvento::bench {

// A Wid1 strip over the whole grid between a Plus column and a Minus column.
inline void FullStrip(State& s)
{
    InitState(s);
    SetGridSize(s, kMaxNx, kMaxNy);
    for (int i = 0; i < s.nx; ++i)
        for (int j = 0; j < s.ny; ++j)
            s.quad[i][j] = i == 0 ? Material::Plus : i == s.nx - 1 ? Material::Minus : Material::Wid1;
}

// Both resistance materials, insulator holes and small electrodes.
inline void Irregular(State& s)
{
    InitState(s);
    SetGridSize(s, kMaxNx, kMaxNy);
    for (int i = 0; i < s.nx; ++i) {
        for (int j = 0; j < s.ny; ++j) {
            Material m = (i / 7 + j / 5) % 3 == 0 ? Material::Wid1 : Material::Wid2;
            if ((i * 31 + j * 17) % 23 == 0 || (i > 40 && i < 44 && j < 45)) m = Material::Iso;
            s.quad[i][j] = m;
        }
    }
    for (int i = 10; i < 12; ++i)
        for (int j = 30; j < 32; ++j) s.quad[i][j] = Material::Plus;
    for (int i = 85; i < 88; ++i) s.quad[i][12] = Material::Minus;
}

}  // namespace karvento::bench
