// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/film_network.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

namespace karvento {

const char* FilmStatusText(FilmStatus status, Language language)
{
    switch (status) {
    case FilmStatus::Ok: return "";
    case FilmStatus::NoPositiveElectrode: return PlainText(MessageId::FilmNoPositiveElectrode, language);
    case FilmStatus::NoNegativeElectrode: return PlainText(MessageId::FilmNoNegativeElectrode, language);
    case FilmStatus::ElectrodesTouch: return PlainText(MessageId::FilmElectrodesTouch, language);
    case FilmStatus::TerminalsTouch: return PlainText(MessageId::FilmTerminalsTouch, language);
    case FilmStatus::NoConductingPath: return PlainText(MessageId::FilmNoConductingPath, language);
    case FilmStatus::NotComputed: return PlainText(MessageId::FilmNotComputed, language);
    }
    return "";
}

const char* FilmStatusTextGerman(FilmStatus status) { return FilmStatusText(status, Language::German); }

namespace {

// Union-find over the corners and two extra entries for the electrodes.
class Components {
public:
    explicit Components(int size) : parent_(static_cast<std::size_t>(size)) { std::iota(parent_.begin(), parent_.end(), 0); }

    int find(int a)
    {
        while (parent_[a] != a) {
            auto& p = parent_[a];
            p = parent_[p];  // path halving
            a = p;
        }
        return a;
    }
    void join(int a, int b)
    {
        a = find(a);
        b = find(b);
        if (a != b) parent_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<int> parent_;
};

// The corners of cell (i, j): lower left, lower right, upper right, upper left.
std::array<int, 4> CornersOf(const Film& film, int i, int j)
{
    const int ll = film.corner(i, j);
    const int ul = film.corner(i, j + 1);
    return {ll, ll + 1, ul + 1, ul};
}

}  // namespace

Conductors MaterialConductors(const Film& film)
{
    Conductors conductors;
    conductors.count = 2 + kLetterCount;
    conductors.source = 0;
    conductors.reference = 1;
    conductors.of_cell.resize(film.cells.size());
    for (std::size_t k = 0; k < film.cells.size(); ++k) {
        const Material m = film.cells[k];
        conductors.of_cell[k] = m == Material::Plus ? 0 : m == Material::Minus ? 1 : IsLetter(m) ? 2 + LetterIndex(m) : -1;
    }
    return conductors;
}

NodeNumbering NumberConductors(const Film& film, const Conductors& conductors)
{
    NodeNumbering result;
    const int corners = film.corner_count();

    // 1. Give every corner of a conductor's cells to that conductor. A corner
    //    of two conductors means their cells share an edge or a corner; the
    //    source and the reference touching comes first.
    std::vector<int> owner(static_cast<std::size_t>(corners), -1);
    std::vector<bool> has_cells(static_cast<std::size_t>(conductors.count), false);
    bool electrodes_touch = false;
    std::size_t k = 0;  // (i, j) in column-major order
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j, ++k) {
            const int c = conductors.of_cell[k];
            if (c < 0) continue;
            has_cells[static_cast<std::size_t>(c)] = true;
            for (int corner : CornersOf(film, i, j)) {
                int& o = owner[static_cast<std::size_t>(corner)];
                if (o >= 0 && o != c) {
                    const bool pair = (o == conductors.source && c == conductors.reference) ||
                                      (o == conductors.reference && c == conductors.source);
                    if (result.touching[0] < 0 || (pair && !electrodes_touch)) result.touching[0] = o, result.touching[1] = c;
                    electrodes_touch = electrodes_touch || pair;
                }
                // The source and the reference keep their corners, so that
                // a third conductor on the corner does not hide them.
                if (o < 0 || c == conductors.source || c == conductors.reference) o = c;
            }
        }
    }
    if (result.touching[0] >= 0) {
        result.status = electrodes_touch ? FilmStatus::ElectrodesTouch : FilmStatus::TerminalsTouch;
        return result;
    }
    if (!has_cells[static_cast<std::size_t>(conductors.source)]) {
        result.status = FilmStatus::NoPositiveElectrode;
        return result;
    }
    if (!has_cells[static_cast<std::size_t>(conductors.reference)]) {
        result.status = FilmStatus::NoNegativeElectrode;
        return result;
    }

    // 2. Join the corners of every resistive cell, and every conductor's
    //    corner to its conductor (entry corners + conductor).
    Components components(corners + conductors.count);
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            if (!IsResistive(film.at(i, j))) continue;
            const auto c = CornersOf(film, i, j);
            components.join(c[0], c[1]);
            components.join(c[0], c[2]);
            components.join(c[0], c[3]);
        }
    }
    for (int c = 0; c < corners; ++c)
        if (owner[static_cast<std::size_t>(c)] >= 0) components.join(c, corners + owner[static_cast<std::size_t>(c)]);

    // 3. Without film joining the source and the reference there is nothing
    //    to solve.
    const int conducting = components.find(corners + conductors.source);
    if (conducting != components.find(corners + conductors.reference)) {
        result.status = FilmStatus::NoConductingPath;
        return result;
    }

    // 4. Number the unknowns: the source first, the other conductors joined
    //    to it, then the free corners of the conducting component.
    result.status = FilmStatus::Ok;
    result.conductor_node.assign(static_cast<std::size_t>(conductors.count), kOutsideNode);
    result.plus = 0;
    int next = 0;
    for (int c = 0; c < conductors.count; ++c) {
        if (c == conductors.reference) continue;
        if (c != conductors.source && (!has_cells[static_cast<std::size_t>(c)] || components.find(corners + c) != conducting)) continue;
        result.conductor_node[static_cast<std::size_t>(c)] = c == conductors.source ? result.plus : ++next;
    }
    result.conductor_node[static_cast<std::size_t>(conductors.reference)] = kGroundNode;
    result.node.assign(static_cast<std::size_t>(corners), kOutsideNode);
    for (int c = 0; c < corners; ++c) {
        const int o = owner[static_cast<std::size_t>(c)];
        int& node = result.node[static_cast<std::size_t>(c)];
        if (o >= 0) node = result.conductor_node[static_cast<std::size_t>(o)];
        else if (components.find(c) == conducting) node = ++next;
    }
    result.unknowns = next + 1;
    return result;
}

FilmPart CarryingPart(const Film& film, const NodeNumbering& numbering)
{
    // 1. The box of the resistive cells in the conducting component.
    int x0 = film.columns, y0 = film.rows, x1 = -1, y1 = -1;
    for (int i = 0; i < film.columns; ++i) {
        for (int j = 0; j < film.rows; ++j) {
            if (!IsResistive(film.at(i, j)) || numbering.node[film.corner(i, j)] == kOutsideNode) continue;
            x0 = std::min(x0, i);
            y0 = std::min(y0, j);
            x1 = std::max(x1, i);
            y1 = std::max(y1, j);
        }
    }
    if (x1 < 0) return {0, 0, film};
    // 2. One cell more on every side for the electrode cells that touch it.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(film.columns - 1, x1 + 1);
    y1 = std::min(film.rows - 1, y1 + 1);
    FilmPart part{x0, y0, Film(x1 - x0 + 1, y1 - y0 + 1)};
    part.film.edge_conductance = film.edge_conductance;
    for (int i = x0; i <= x1; ++i)
        for (int j = y0; j <= y1; ++j) part.film.at(i - x0, j - y0) = film.at(i, j);
    return part;
}

NodeNumbering NumberNodes(const Film& film) { return NumberConductors(film, MaterialConductors(film)); }

CellSides SidesOf(const Film& film, const NodeNumbering& numbering, int i, int j)
{
    const auto c = CornersOf(film, i, j);
    CellSides sides{};
    for (int k = 0; k < 4; ++k) {
        sides.a[k] = numbering.node[c[k]];
        sides.b[k] = numbering.node[c[(k + 1) % 4]];
    }
    return sides;
}

NodalSystem AssembleSystem(const Film& film, const NodeNumbering& numbering, std::span<const double> sheet_factor)
{
    NodalSystem system;
    system.n = numbering.unknowns;
    system.plus = numbering.plus;
    const auto n = static_cast<std::size_t>(system.n);
    std::vector<double> diagonal(n, 0.0);

    // 1. Visit the side resistors that join two different unknowns; a side
    //    to the reference adds to the diagonal only, a side within one
    //    electrode is no resistor at all.
    const auto for_each_side = [&](auto&& off_diagonal) {
        for (int i = 0; i < film.columns; ++i) {
            for (int j = 0; j < film.rows; ++j) {
                const Material m = film.at(i, j);
                if (!IsResistive(m)) continue;
                const CellSides s = SidesOf(film, numbering, i, j);
                if (s.a[0] == kOutsideNode) continue;  // the whole cell is cut off
                const double g = SideConductance(film, i, j, sheet_factor);
                for (int k = 0; k < 4; ++k) {
                    if (s.a[k] == s.b[k]) continue;
                    off_diagonal(s.a[k], s.b[k], g);
                }
            }
        }
    };

    // 2. Count the off-diagonal entries per column (the larger index),
    //    then place them, summing the diagonal on the way.
    std::vector<int> count(n + 1, 0);
    for_each_side([&](int a, int b, double g) {
        if (a >= 0) diagonal[a] += g;
        if (b >= 0) diagonal[b] += g;
        if (a >= 0 && b >= 0) ++count[std::max(a, b) + 1];
    });
    std::vector<int> start(n + 1, 0);
    std::partial_sum(count.begin(), count.end(), start.begin());
    std::vector<std::pair<int, double>> raw(static_cast<std::size_t>(start[n]));
    std::vector<int> fill(start.begin(), start.end() - 1);
    for_each_side([&](int a, int b, double g) {
        if (a < 0 || b < 0) return;
        const int column = std::max(a, b);
        raw[fill[column]++] = {std::min(a, b), -g};
    });

    // 3. Sort each column by row, merge the duplicates (two cells share a
    //    side; several electrode corners reach one free corner) and close
    //    the column with its diagonal.
    system.column_start.assign(n + 1, 0);
    system.row.reserve(raw.size() / 2 + n);
    system.value.reserve(raw.size() / 2 + n);
    for (std::size_t c = 0; c < n; ++c) {
        const auto first = raw.begin() + start[c], last = raw.begin() + start[c + 1];
        std::sort(first, last, [](const auto& x, const auto& y) { return x.first < y.first; });
        for (auto it = first; it != last; ++it) {
            if (!system.row.empty() && system.row.size() > static_cast<std::size_t>(system.column_start[c]) &&
                system.row.back() == it->first) {
                system.value.back() += it->second;
            } else {
                system.row.push_back(it->first);
                system.value.push_back(it->second);
            }
        }
        system.row.push_back(static_cast<int>(c));
        system.value.push_back(diagonal[c]);
        system.column_start[c + 1] = static_cast<int>(system.row.size());
    }
    return system;
}

void NodalSystem::multiply(const std::vector<double>& x, std::vector<double>& y) const
{
    y.assign(static_cast<std::size_t>(n), 0.0);
    for (int c = 0; c < n; ++c) {
        for (int k = column_start[c]; k < column_start[c + 1]; ++k) {
            const int r = row[k];
            const double v = value[k];
            y[r] += v * x[c];
            if (r != c) y[c] += v * x[r];
        }
    }
}

double* NodalSystem::entry(int r, int c)
{
    const auto first = row.begin() + column_start[c];
    const auto last = row.begin() + column_start[c + 1];
    const auto it = std::lower_bound(first, last, r);
    if (it == last || *it != r) return nullptr;
    return &value[it - row.begin()];
}

}  // namespace karvento
