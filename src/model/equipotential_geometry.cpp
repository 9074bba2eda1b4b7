// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/equipotential_geometry.hpp"

#include <cmath>
#include <deque>
#include <map>
#include <tuple>
#include <numbers>

#include "model/fpu.hpp"

namespace karvento {

namespace {

// Adds the crossing of edge a→b, if any; (ax, ay) is corner a and (ex, ey)
// the unit direction of the edge.
void Cross(CellCrossings& c, int ax, int ay, int ex, int ey, double ua, double ub, double level)
{
    const bool crossed = (ua <= level && level <= ub) || (ua >= level && level >= ub);
    if (!crossed) return;
    // Both ends on the level: 0/0; the point is corner a.
    const Extended t = (ua == ub) ? 0.0L : (Extended{level} - ua) / (Extended{ub} - ua);
    c.points[c.count++] = CellPoint{static_cast<double>(ax + ex * t), static_cast<double>(ay + ey * t)};
}

}  // namespace

CellCrossings FindCrossings(int i, int j, double u1, double u2, double u3, double u4, double level)
{
    CellCrossings c;
    Cross(c, i, j, 1, 0, u1, u2, level);      // bottom, c1 → c2
    Cross(c, i + 1, j, 0, 1, u2, u3, level);  // right,  c2 → c3
    Cross(c, i, j + 1, 1, 0, u4, u3, level);  // top,    c4 → c3
    Cross(c, i, j, 0, 1, u1, u4, level);      // left,   c1 → c4
    return c;
}

CellSegment CurrentStroke(CellPoint p1, CellPoint p2)
{
    const double xm = static_cast<double>((Extended{p1.x} + p2.x) / 2);
    const double ym = static_cast<double>((Extended{p1.y} + p2.y) / 2);
    const double dx = static_cast<double>(Extended{p2.x} - p1.x);
    const double dy = static_cast<double>(Extended{p2.y} - p1.y);
    const double phi = std::fabs(Extended{dy}) < kFlatLimit
                           ? std::numbers::pi_v<double> / 2
                           : static_cast<double>(std::atan(-Extended{dx} / dy));
    const double c = static_cast<double>(std::cos(Extended{phi}));
    const double s = static_cast<double>(std::sin(Extended{phi}));
    return CellSegment{
        {static_cast<double>(xm + kStrokeHalfLength * c), static_cast<double>(ym + kStrokeHalfLength * s)},
        {static_cast<double>(xm - kStrokeHalfLength * c), static_cast<double>(ym - kStrokeHalfLength * s)}};
}

std::optional<EquipotentialPiece> CellPiece(int i, int j, double u1, double u2, double u3, double u4,
                                            double level)
{
    const CellCrossings c = FindCrossings(i, j, u1, u2, u3, u4, level);
    if (c.count != 2) return std::nullopt;
    return EquipotentialPiece{{c.points[0], c.points[1]}, CurrentStroke(c.points[0], c.points[1])};
}

std::vector<double> EquipotentialLevels(int line_count)
{
    std::vector<double> levels;
    const double step = static_cast<double>(1.0L / (line_count + 1));
    double level = 0;
    for (int k = 0; k < line_count; ++k) {
        level = static_cast<double>(Extended{level} + step);
        levels.push_back(level);
    }
    return levels;
}

std::vector<EquipotentialPiece> EquipotentialPieces(int line_count, const GridGeometry& grid, const Solution& s)
{
    EnsureExtendedPrecision();
    // Normalised corner values; the same for every level, so formed once.
    const int node_count = NodeCount(grid.nx, grid.ny);
    const Extended top = s.potential[s.plus_node];
    if (!(top > 0)) return {};  // no result to draw
    std::vector<double> u(static_cast<std::size_t>(node_count) + 1);
    for (int node = 1; node <= node_count; ++node) u[node] = static_cast<double>(s.potential[node] / top);
    const auto at = [&](int x, int y) { return u[static_cast<std::size_t>(NodeIndex(grid, x, y))]; };

    std::vector<EquipotentialPiece> pieces;
    const std::vector<double> levels = EquipotentialLevels(line_count);
    for (std::size_t k = 0; k < levels.size(); ++k)
        for (int i = 0; i < grid.nx; ++i)
            for (int j = 0; j < grid.ny; ++j)
                if (auto piece = CellPiece(i, j, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), levels[k])) {
                    piece->level = static_cast<int>(k);
                    pieces.push_back(*piece);
                }
    return pieces;
}

std::vector<std::vector<JoinedPiece>> JoinPieces(const std::vector<EquipotentialPiece>& pieces)
{
    // The pieces of each level that have an end at a point. Neighbouring
    // cells compute the crossing on their common edge from the same two
    // corner values, so a line's pieces meet at bit-identical points.
    using Key = std::tuple<int, double, double>;
    std::map<Key, std::vector<std::size_t>> at_point;
    const auto key = [&](std::size_t p, bool end) {
        const CellPoint q = end ? pieces[p].line.to : pieces[p].line.from;
        return Key{pieces[p].level, q.x, q.y};
    };
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        at_point[key(p, false)].push_back(p);
        if (!(pieces[p].line.to == pieces[p].line.from)) at_point[key(p, true)].push_back(p);
    }

    std::vector<bool> used(pieces.size(), false);
    // An unused piece with an end at the point, or pieces.size().
    const auto unused_at = [&](const Key& k) {
        for (const std::size_t p : at_point[k])
            if (!used[p]) return p;
        return pieces.size();
    };
    std::vector<std::vector<JoinedPiece>> lines;
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first]) continue;
        used[first] = true;
        std::deque<JoinedPiece> line{{first, false}};
        // 1. Onwards from the line's last point.
        for (;;) {
            const JoinedPiece& last = line.back();
            const Key tail = key(last.piece, !last.reversed);
            const std::size_t next = unused_at(tail);
            if (next == pieces.size()) break;
            used[next] = true;
            line.push_back({next, key(next, false) != tail});
        }
        // 2. Backwards from its first point.
        for (;;) {
            const JoinedPiece& head_piece = line.front();
            const Key head = key(head_piece.piece, head_piece.reversed);
            const std::size_t previous = unused_at(head);
            if (previous == pieces.size()) break;
            used[previous] = true;
            line.push_front({previous, key(previous, true) != head});
        }
        lines.emplace_back(line.begin(), line.end());
    }
    return lines;
}

}  // namespace karvento
