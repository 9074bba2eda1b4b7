// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/link_network.hpp"

#include <cholmod.h>

#include <algorithm>
#include <new>
#include <numeric>
#include <tuple>

#include "analysis/cholmod_support.hpp"
#include "analysis/free_cores.hpp"

namespace karvento {

// corners form a (columns + 1) × (rows + 1) grid; across links join horizontal neighbours (columns
// per corner row, rows + 1 rows), up links join vertical neighbours (columns + 1 per row, rows
// rows). All start with conductor code 0 and conductance 0.
LinkNetwork::LinkNetwork(int columns, int rows)
    : columns(columns),
      rows(rows),
      conductor(static_cast<std::size_t>(columns + 1) * static_cast<std::size_t>(rows + 1), 0),
      across(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows + 1), 0.0),
      up(static_cast<std::size_t>(columns + 1) * static_cast<std::size_t>(rows), 0.0)
{
}

namespace {

// Union-find over corners and conductor nodes.
struct Sets {
    std::vector<int> parent;
    explicit Sets(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int a)
    {
        // Path halving: each visited entry is pointed at its grandparent, shortening later
        // searches.
        while (parent[static_cast<std::size_t>(a)] != a) {
            parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
            a = parent[static_cast<std::size_t>(a)];
        }
        return a;
    }
    // The root of a is hung under the root of b, with no ranking.
    void unite(int a, int b) { parent[static_cast<std::size_t>(find(a))] = find(b); }
};

}  // namespace

LinkSolution SolveLinkNetwork(const LinkNetwork& net)
{
    LinkSolution out;
    // Conductor nodes follow the corner indices at corners + code, so every code must be below
    // kMaterialCount to fit the tables sized corners + kMaterialCount.
    const int corners = (net.columns + 1) * (net.rows + 1);
    // 1. Every corner of a conductor is the conductor's node: node
    //    corners + code.
    const auto node_of = [&](int c) {
        const int code = net.conductor[static_cast<std::size_t>(c)];
        return code != 0 ? corners + code : c;
    };
    const int plus = corners + material_code(Material::Plus), minus = corners + material_code(Material::Minus);
    bool has_plus = false, has_minus = false;
    for (std::uint8_t code : net.conductor) {
        has_plus = has_plus || code == material_code(Material::Plus);
        has_minus = has_minus || code == material_code(Material::Minus);
    }
    // The comma operator sets the status and returns out.
    if (!has_plus) return out.status = FilmStatus::NoPositiveElectrode, out;
    if (!has_minus) return out.status = FilmStatus::NoNegativeElectrode, out;

    // 2. The part joined to the positive electrode by links that conduct.
    Sets sets(static_cast<std::size_t>(corners + kMaterialCount));
    const auto for_each_link = [&](auto&& visit) {
        for (int y = 0; y <= net.rows; ++y)
            for (int x = 0; x < net.columns; ++x)
                visit(net.corner(x, y), net.corner(x + 1, y), net.across[static_cast<std::size_t>(x + net.columns * y)]);
        for (int y = 0; y < net.rows; ++y)
            for (int x = 0; x <= net.columns; ++x)
                visit(net.corner(x, y), net.corner(x, y + 1), net.up[static_cast<std::size_t>(x + (net.columns + 1) * y)]);
    };
    // Only links with g > 0 join nodes; zero and NaN conductances are left out.
    for_each_link([&](int a, int b, double g) {
        if (g > 0) sets.unite(node_of(a), node_of(b));
    });
    const int root = sets.find(plus);
    if (sets.find(minus) != root) return out.status = FilmStatus::NoConductingPath, out;

    // 3. Unknowns: the positive electrode first, then the floating
    //    conductors, then the free corners, in corner order.
    std::vector<int> unknown(static_cast<std::size_t>(corners + kMaterialCount), -2);
    int n = 0;
    unknown[static_cast<std::size_t>(plus)] = n++;
    unknown[static_cast<std::size_t>(minus)] = -1;
    for (int code = 0; code < kMaterialCount; ++code) {
        const int v = corners + code;
        if (v != plus && v != minus && sets.find(v) == root) unknown[static_cast<std::size_t>(v)] = n++;
    }
    for (int c = 0; c < corners; ++c)
        if (net.conductor[static_cast<std::size_t>(c)] == 0 && sets.find(c) == root) unknown[static_cast<std::size_t>(c)] = n++;

    // 4. The upper triangle of the conductance matrix in compressed columns.
    std::vector<std::tuple<int, int, double>> entries;  // column, row, value
    std::vector<double> diagonal(static_cast<std::size_t>(n), 0.0);
    // A conducting link joins one part, so both ends are either excluded or not. Links inside one
    // conductor carry no current and are skipped; a link to the negative electrode adds only to
    // the diagonal of its other end.
    for_each_link([&](int a, int b, double g) {
        if (!(g > 0)) return;
        int p = unknown[static_cast<std::size_t>(node_of(a))], q = unknown[static_cast<std::size_t>(node_of(b))];
        if (p == -2 || q == -2 || node_of(a) == node_of(b)) return;
        if (p >= 0) diagonal[static_cast<std::size_t>(p)] += g;
        if (q >= 0) diagonal[static_cast<std::size_t>(q)] += g;
        // The off-diagonal term is filed under the larger index as column, keeping it in the upper
        // triangle.
        if (p >= 0 && q >= 0) entries.emplace_back(std::max(p, q), std::min(p, q), -g);
    });
    for (int k = 0; k < n; ++k) entries.emplace_back(k, k, diagonal[static_cast<std::size_t>(k)]);
    diagonal = {};
    // Sorting by column then row puts each column's entries together with its diagonal last, and
    // brings duplicates side by side.
    std::sort(entries.begin(), entries.end(), [](const auto& s, const auto& t) {
        return std::tie(std::get<0>(s), std::get<1>(s)) < std::tie(std::get<0>(t), std::get<1>(t));
    });
    std::vector<int> column_start(static_cast<std::size_t>(n) + 1, 0), row;
    std::vector<double> value;
    row.reserve(entries.size());
    value.reserve(entries.size());
    int last_column = -1;
    for (const auto& [c, r, v] : entries) {
        // Example: a free corner whose neighbours are two corners of one conductor gives two
        // entries for the same pair, summed here into −(g1 + g2).
        if (c == last_column && row.back() == r) {
            value.back() += v;  // two links between the same nodes
            continue;
        }
        row.push_back(r);
        value.push_back(v);
        ++column_start[static_cast<std::size_t>(c) + 1];
        last_column = c;
    }
    // Per-column counts become start offsets.
    std::partial_sum(column_start.begin(), column_start.end(), column_start.begin());
    const std::size_t matrix_bytes = row.size() * (sizeof(int) + sizeof(double)) + column_start.size() * sizeof(int);
    // The triplet list is freed before factorising to lower the peak memory.
    entries = {};

    // 5. Factorise and solve for 1 A into the positive electrode.
    CholmodFactor cholmod;
    // Setting the peak to the memory now in use makes memory_usage, read at the end, cover only
    // this factorisation and solve.
    cholmod.common.memory_usage = cholmod.common.memory_inuse;
    const FreeCoreThreads threads;
    cholmod_sparse a = UpperTriangleView(n, column_start, row, value);
    cholmod.factor = cholmod_analyze(&a, &cholmod.common);
    // Any failure to analyse or factorise is reported as bad_alloc.
    if (cholmod.factor == nullptr || !cholmod_factorize(&a, cholmod.factor, &cholmod.common) ||
        cholmod.common.status != CHOLMOD_OK)
        throw std::bad_alloc();
    std::vector<double> b(static_cast<std::size_t>(n), 0.0), x;
    // Positive electrode is unknown 0 and the negative one is at 0 V, so the voltage found for 1 A
    // in is the resistance between them.
    b[0] = 1.0;
    if (!cholmod.solve(b, x)) throw std::bad_alloc();
    out.status = FilmStatus::Ok;
    out.resistance = x[0];
    out.unknowns = n;
    // An estimate of the memory used: CHOLMOD's peak plus this function's own arrays.
    out.bytes = cholmod.common.memory_usage + matrix_bytes + unknown.size() * sizeof(int) + sets.parent.size() * sizeof(int) +
                2 * b.size() * sizeof(double);
    return out;
}

}  // namespace karvento
