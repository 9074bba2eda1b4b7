// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/grid_refinement.hpp"

#include <algorithm>

namespace karvento {

std::pair<int, int> OccupiedExtent(const Arrangement& a)
{
    // Only the largest occupied column and row are kept, so insulator cells inside that rectangle
    // still count toward it.
    int columns = 0, rows = 0;
    for (int i = 0; i < kQuadColumns; ++i)
        for (int j = 0; j < kQuadRows; ++j)
            if (a.quad[i][j] != Material::Iso) {
                columns = std::max(columns, i + 1);
                rows = std::max(rows, j + 1);
            }
    return {columns, rows};
}

std::optional<Arrangement> Refined(const Arrangement& a)
{
    const auto [columns, rows] = OccupiedExtent(a);
    // For example, 50 occupied columns refine to 100 and fit, while 51 would need 102 and give
    // nothing. The check covers only the occupied rectangle, so insulator beyond it never blocks a
    // refinement.
    if (2 * columns > kMaxNx || 2 * rows > kMaxNy || !PitchAllowed(a.pitch_um / 2)) return std::nullopt;
    // Starting from a copy carries every field other than quad and pitch_um over unchanged.
    Arrangement fine = a;
    ClearQuad(fine);
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            for (int di = 0; di < 2; ++di)
                for (int dj = 0; dj < 2; ++dj) fine.quad[2 * i + di][2 * j + dj] = a.quad[i][j];
    fine.pitch_um = a.pitch_um / 2;
    return fine;
}

Coarsening Coarsened(const Arrangement& a)
{
    Coarsening result;
    const auto [columns, rows] = OccupiedExtent(a);
    // With an odd extent, the last block reaches one column or row past it, which holds only
    // insulator. For example, columns 3 makes block i = 1 span columns 2 and 3, so it merges only
    // if column 2 is insulator there too.
    for (int i = 0; 2 * i < columns; ++i)
        for (int j = 0; 2 * j < rows; ++j) {
            const Material m = a.quad[2 * i][2 * j];
            if (a.quad[2 * i + 1][2 * j] != m || a.quad[2 * i][2 * j + 1] != m || a.quad[2 * i + 1][2 * j + 1] != m) {
                // The search stops at the first mixed block, scanning columns outer and rows
                // inner, and leaves `arrangement` empty.
                result.mixed = std::pair{2 * i, 2 * j};
                return result;
            }
        }
    // A pitch out of range returns a Coarsening with both members empty, so the caller can tell
    // this case from a mixed block.
    if (!PitchAllowed(a.pitch_um * 2)) return result;
    Arrangement coarse = a;
    ClearQuad(coarse);
    for (int i = 0; 2 * i < columns; ++i)
        for (int j = 0; 2 * j < rows; ++j) coarse.quad[i][j] = a.quad[2 * i][2 * j];
    coarse.pitch_um = a.pitch_um * 2;
    result.arrangement = coarse;
    return result;
}

}  // namespace karvento
