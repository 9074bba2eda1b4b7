// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/geometry_trace.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace karvento {

namespace {

// Directions of travel: right, up, left, down.
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, 1, 0, -1};

struct BoundaryEdge {
    int label;
    std::int64_t from;  // corner index x + (columns + 1)·y
    int x, y;           // the corner it starts at
    int direction;
};

}  // namespace

std::vector<std::vector<Ring>> TraceRegions(int columns, int rows, int labels, const std::function<int(int, int)>& label)
{
    const auto at = [&](int i, int j) { return i < 0 || j < 0 || i >= columns || j >= rows ? -1 : label(i, j); };
    const std::int64_t stride = columns + 1;

    // 1. Every side between a cell and a differently labelled neighbour,
    //    directed with the cell on its left.
    std::vector<BoundaryEdge> edges;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int l = at(i, j);
            if (l < 0 || l >= labels) continue;
            if (at(i, j - 1) != l) edges.push_back({l, i + stride * j, i, j, 0});
            if (at(i + 1, j) != l) edges.push_back({l, i + 1 + stride * j, i + 1, j, 1});
            if (at(i, j + 1) != l) edges.push_back({l, i + 1 + stride * (j + 1), i + 1, j + 1, 2});
            if (at(i - 1, j) != l) edges.push_back({l, i + stride * (j + 1), i, j + 1, 3});
        }
    std::sort(edges.begin(), edges.end(), [](const BoundaryEdge& a, const BoundaryEdge& b) {
        return a.label != b.label ? a.label < b.label : a.from != b.from ? a.from < b.from : a.direction < b.direction;
    });

    // 2. Follow the edges around: where two leave a corner (regions touching
    //    at it), turn left, which keeps such regions apart.
    const auto find = [&](int l, std::int64_t from) {
        return std::lower_bound(edges.begin(), edges.end(), std::pair{l, from}, [](const BoundaryEdge& e, const auto& key) {
            return e.label != key.first ? e.label < key.first : e.from < key.second;
        });
    };
    std::vector<bool> used(edges.size(), false);
    std::vector<std::vector<Ring>> rings(static_cast<std::size_t>(labels));
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (used[start]) continue;
        const int l = edges[start].label;
        Ring ring;
        std::size_t e = start;
        int previous = -1;
        while (!used[e]) {
            used[e] = true;
            const BoundaryEdge& edge = edges[e];
            if (edge.direction != previous) ring.push_back({static_cast<double>(edge.x), static_cast<double>(edge.y)});
            previous = edge.direction;
            const int tx = edge.x + kDx[edge.direction], ty = edge.y + kDy[edge.direction];
            const std::int64_t corner = tx + stride * ty;
            const int left = (edge.direction + 1) % 4;
            std::size_t next = static_cast<std::size_t>(find(l, corner) - edges.begin());
            for (std::size_t c = next; c < edges.size() && edges[c].label == l && edges[c].from == corner; ++c)
                if (edges[c].direction == left) next = c;
            e = next;
        }
        // The start may lie within a straight run: drop it if so.
        if (ring.size() > 2 && edges[start].direction == previous) ring.erase(ring.begin());
        rings[static_cast<std::size_t>(l)].push_back(std::move(ring));
    }
    return rings;
}

}  // namespace karvento
